#pragma once
// A "weights" channel as import reads it. The key count charged before the import and the import
// itself open channels through SelectWeightsTargets and OpenWeightsChannel, so the two agree on which
// channels add keys.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "animation/containers.h"
#include "gltf/accessor_reader.h"
#include "gltf/document.h"
#include "serialization/import/accessor_reader_cache.h"
#include "serialization/import/channel_reading.h"
#include "serialization/import/left_out.h"
#include "serialization/import/loaded_gltf.h"

namespace Serialization {

// Each accepted target of a channel has a track of its own.
struct AcceptedTarget {
    std::size_t column;  // position in the mesh's target list
    std::size_t track;   // morph track (name-table slot)
    float scale = 1.0f;  // the weights' factor, from the source's target renames
};

// What a weights channel feeds, before its accessors are read: at least one accepted target, and the
// channel with its animation and sampler.
struct WeightsTargets {
    std::size_t targetCount = 0;  // names in the mesh's target list
    std::vector<AcceptedTarget> accepted;
    const Gltf::Animation* animation = nullptr;
    const Gltf::AnimationChannel* channel = nullptr;
    const Gltf::AnimationSampler* sampler = nullptr;
};

// A channel import reads: at least one accepted target, and its keys as OpenChannel opens them, with
// a last key time from the input's "max".
struct WeightsChannel {
    std::size_t targetCount = 0;  // names in the mesh's target list
    std::vector<AcceptedTarget> accepted;
    const Gltf::AccessorReader* times = nullptr;
    // Key-major, targetCount weights per row; one row per key, three for CUBICSPLINE (in-tangents,
    // weights, out-tangents).
    const Gltf::AccessorReader* weights = nullptr;
    Gltf::AnimationInterpolation interpolation = Gltf::AnimationInterpolation::Linear;
    float lastKeyTime = 0.0f;
};

// The morph track a target name fills, or nothing when the name has none.
std::optional<std::size_t> MorphTrackOf(const std::string& targetName);

// Whether a target name of `source` feeds a morph track: through its renames when they list it, else
// by its own name.
bool FeedsMorphTrack(const LoadedGLTF& source, const std::string& targetName);

// The target names of the mesh on the channel's node, or null when its node index is not valid, the
// node has no mesh or the mesh has no target names.
const std::vector<std::string>* ChannelTargetNames(const LoadedGLTF& source, const Gltf::AnimationChannel& channel);

// The channel's targets, or nothing when import skips it before looking at its accessors: no target
// names for its node (ChannelTargetNames), no accepted target or a dangling sampler. A target is
// accepted when its name has a track and that track holds no keyframe in `filled`; with no tracks yet
// (nullptr) every target with a track is accepted, so the first channel that fills a track keeps it.
// A name the list repeats is accepted at its first position only. A name the source's target renames
// list is accepted once for each track it feeds, with that track's scale.
// When it gives nothing, `fault` (when given) receives why the channel cannot be read, or None when it
// has nothing to take (no accepted target).
std::optional<WeightsTargets> SelectWeightsTargets(const LoadedGLTF& source, const Gltf::Animation& animation,
                                                   const Gltf::AnimationChannel& channel,
                                                   const Animation::MorphTracks* filled,
                                                   ChannelFault* fault = nullptr);

// The channel feeding `targets` (as SelectWeightsTargets gave them), or nothing when OpenChannel
// refuses it, with the mesh's target count. `fault` as for SelectWeightsTargets.
std::optional<WeightsChannel> OpenWeightsChannel(const Gltf::Asset& asset, WeightsTargets targets,
                                                 AccessorReaderCache& readers, ChannelFault* fault = nullptr);

}  // namespace Serialization
