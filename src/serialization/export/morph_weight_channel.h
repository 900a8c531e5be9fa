#pragma once
// The clip's facial morph-target weights as one "weights" channel. glTF animates morph weights on a
// node that has a mesh, so the channel targets a holder node and mesh, both named "_MorphTarget_";
// the mesh's extras name the exported targets, in channel order, under "targetNames".

#include <optional>
#include <string>
#include <vector>

#include "animation/containers.h"
#include "gltf/document.h"
#include "serialization/export/asset_builder.h"

namespace Serialization {

inline constexpr const char* kMorphTargetHolderName = "_MorphTarget_";

// Whether a morph track reaches the weights channel: not when it holds exactly one keyframe of value 0
// (a target at rest), nor when it holds none.
bool IsExportedMorphTrack(const Keyframe::RawFloatTrack& track);

// The time of the last key AddMorphWeightChannel writes for the clip, as it writes it; none when it
// writes no weights channel. Changes nothing.
std::optional<float> MorphChannelEnd(const Animation::ClipData& clip);

// Adds, when at least one morph track is exported, the holder node (after the joint nodes), the holder
// mesh (mesh 0: one triangle primitive whose only attribute "POSITION" names accessor 0, no morph
// targets), a linear sampler and a weights channel on `animation`; returns the target names, which the
// GLB writer writes as the mesh's extras (empty when nothing is exported). The key times are those of
// the first exported track with more than one keyframe (else of the first exported track), its
// ratios × duration; they are written back into that track's ratios, which then hold seconds. The
// weight table is key-major, one column per exported track, matched to the key times by keyframe
// index; a shorter track repeats its last value.
std::vector<std::string> AddMorphWeightChannel(AssetBuilder& builder, Gltf::Animation& animation,
                                               Animation::ClipData& clip);

}  // namespace Serialization
