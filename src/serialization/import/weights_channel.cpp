/*
 * Works out which morph tracks a glTF weights channel fills, then opens its key data. Selection
 * comes first and opens no accessor: it goes from the channel's node to its mesh's target names,
 * turns each into tracks through the source's renames or the name table, and leaves out tracks
 * that already hold keys. Opening takes that selection together with the full target count,
 * accepted or not. The selection points into the animation and channel it was made from, so both
 * must still exist when it is opened.
 */
#include "serialization/import/weights_channel.h"

#include <array>
#include <string>
#include <utility>

#include "animation/morph_target_names.h"
#include "serialization/import/channel_fault.h"

namespace Serialization {
namespace {

// Null means that no rename applies, for want of a table or of an entry. A listed name gives a
// non-null pointer into the table even when its list is empty, and so never falls back to its own
// name.
const std::vector<RenamedTarget>* RenamedTargetsOf(const LoadedGLTF& source, const std::string& targetName) {
    if (source.targetRenames == nullptr) {
        return nullptr;
    }
    const auto renamed = source.targetRenames->find(targetName);
    return renamed == source.targetRenames->end() ? nullptr : &renamed->second;
}

// A name listed twice feeds its track from its first column only: taking both would give the track
// every key twice, at the same times.
std::vector<AcceptedTarget> AcceptTargets(const LoadedGLTF& source, const std::vector<std::string>& targetNames,
                                          const Animation::MorphTracks* filled) {
    std::vector<AcceptedTarget> accepted;
    // Marked by track, not by name, so two different names that lead to one track also collide,
    // and the earlier column wins.
    std::array<bool, Animation::kMorphTrackCount> taken{};
    const auto accept = [&](std::size_t column, std::size_t track, float scale) {
        if (taken[track] || (filled != nullptr && !filled->tracks[track].keyframes.empty())) {
            return;
        }
        taken[track] = true;
        accepted.push_back({column, track, scale});
    };
    for (std::size_t j = 0; j < targetNames.size(); ++j) {
        // One column can feed several tracks: a name at position 2 renamed to tracks 5 and 9 gives
        // two entries, both with column 2, each with its own scale.
        if (const std::vector<RenamedTarget>* renamed = RenamedTargetsOf(source, targetNames[j])) {
            for (const RenamedTarget& target : *renamed) {
                accept(j, target.track, target.scale);
            }
        } else if (const std::optional<std::size_t> track = MorphTrackOf(targetNames[j])) {
            accept(j, *track, 1.0f);
        }
    }
    return accepted;
}

}  // namespace

std::optional<std::size_t> MorphTrackOf(const std::string& targetName) {
    const Animation::MorphTargetNameTable& table = Animation::MorphTargetNames();
    const auto slot = table.index.find(targetName);
    // A slot past the morph tracks counts as no track, so a returned value can index a track array
    // directly.
    if (slot == table.index.end() || slot->second >= Animation::kMorphTrackCount) {
        return std::nullopt;
    }
    return slot->second;
}

bool FeedsMorphTrack(const LoadedGLTF& source, const std::string& targetName) {
    if (const std::vector<RenamedTarget>* renamed = RenamedTargetsOf(source, targetName)) {
        // An empty rename list feeds nothing, in agreement with AcceptTargets, which accepts no
        // track for it.
        return !renamed->empty();
    }
    return MorphTrackOf(targetName).has_value();
}

const std::vector<std::string>* ChannelTargetNames(const LoadedGLTF& source, const Gltf::AnimationChannel& channel) {
    if (!channel.nodeIndex || *channel.nodeIndex >= source.asset.nodes.size()) {
        return nullptr;
    }
    const Gltf::Node& node = source.asset.nodes[*channel.nodeIndex];
    if (!node.meshIndex || *node.meshIndex >= source.asset.meshes.size()) {
        return nullptr;
    }
    const std::optional<std::vector<std::string>>& names = source.asset.meshes[*node.meshIndex].targetNames;
    return names ? &*names : nullptr;
}

std::optional<WeightsTargets> SelectWeightsTargets(const LoadedGLTF& source, const Gltf::Animation& animation,
                                                   const Gltf::AnimationChannel& channel,
                                                   const Animation::MorphTracks* filled, ChannelFault* fault) {
    // ChannelTargetNames would give null for these two cases as well; testing them first lets
    // `fault` tell them apart from a mesh without names.
    if (!channel.nodeIndex) {
        return Skipped(fault, ChannelFault::NoTargetNode);
    }
    if (*channel.nodeIndex >= source.asset.nodes.size()) {
        return Skipped(fault, ChannelFault::DanglingNode);
    }
    const std::vector<std::string>* names = ChannelTargetNames(source, channel);
    if (names == nullptr) {
        return Skipped(fault, ChannelFault::NoTargetNames);
    }
    WeightsTargets targets;
    targets.targetCount = names->size();
    targets.accepted = AcceptTargets(source, *names, filled);
    // Tested before the sampler, so a channel with nothing to take reports None even if its
    // sampler index dangles.
    if (targets.accepted.empty()) {
        return Skipped(fault, ChannelFault::None);
    }
    if (channel.samplerIndex >= animation.samplers.size()) {
        return Skipped(fault, ChannelFault::DanglingSampler);
    }
    targets.animation = &animation;
    targets.channel = &channel;
    targets.sampler = &animation.samplers[channel.samplerIndex];
    return targets;
}

std::optional<WeightsChannel> OpenWeightsChannel(const Gltf::Asset& asset, WeightsTargets targets,
                                                 AccessorReaderCache& readers, ChannelFault* fault) {
    const OpenedChannel opened = OpenChannel(asset, *targets.animation, *targets.channel, readers, targets.targetCount);
    if (!opened) {
        return Skipped(fault, opened.fault);
    }
    WeightsChannel channel;
    channel.targetCount = targets.targetCount;
    // `targets` was passed by value, so its list can be moved out without touching the caller's
    // copy.
    channel.accepted = std::move(targets.accepted);
    channel.times = opened.keys.times;
    channel.weights = opened.keys.values;
    channel.interpolation = opened.keys.interpolation;
    channel.lastKeyTime = opened.keys.lastKeyTime;
    return channel;
}

}  // namespace Serialization
