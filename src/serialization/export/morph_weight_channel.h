#pragma once
// The clip's facial morph-target weights as one "weights" channel. glTF animates morph weights on a
// node that has a mesh, so the channel targets a holder node and mesh, both named "_MorphTarget_";
// the mesh's extras name the exported targets, in channel order, under "targetNames".

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "animation/containers.h"
#include "gltf/document.h"
#include "serialization/export/asset_builder.h"

namespace Serialization {

inline constexpr const char* kMorphTargetHolderName = "_MorphTarget_";

// Adds, when at least one morph track moves, the holder node (after the joint nodes), the holder mesh
// (mesh 0: one triangle primitive whose only attribute "POSITION" names accessor 0, no morph targets),
// a linear sampler and a weights channel on `animation`; returns the target names to write into the
// mesh extras (empty when nothing is exported). A track is exported unless it holds exactly one
// keyframe of value 0. The key times are those of the first exported track with more than one
// keyframe (else of the first exported track), its ratios × duration; they are written back into
// that track's ratios, which then hold seconds. The weight table is key-major, one column per
// exported track, matched to the key times by keyframe index; a shorter track repeats its last value.
// Whether a morph track reaches the weights channel: not when it holds exactly one keyframe of value 0
// (a target at rest), nor when it holds none.
bool IsExportedMorphTrack(const keyframe::RawFloatTrack& track);

std::vector<std::string> AddMorphWeightChannel(AssetBuilder& builder, gltf::Animation& animation,
                                               Animation::RawOzzAnimation& clip);

// The writer's extras for an object: {"targetNames":[...]} for the mesh (whatever its index: the
// asset has at most one), nothing for any other category. Names are escaped as JSON strings.
std::optional<std::string> WriteTargetNamesExtras(std::size_t objectIndex, gltf::Category category,
                                                  const std::vector<std::string>& targetNames);

}  // namespace Serialization
