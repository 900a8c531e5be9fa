/*
 * Gathers file-wide counts and statistics for each animation. Channels per path are counted from
 * the animation as declared, while duration, key counts and morph targets come from the channels
 * ReadAnimationKeys returns, so the two can cover different channels.
 */
#include "cli/clip_summary.h"

#include <algorithm>
#include <set>

#include "cli/clip_channels.h"

namespace cli {
namespace {

// An override replaces the node's own name, and nodes that share a name count once: "hip", "hip"
// and "knee" give 2.
std::size_t DistinctNodeNames(const Serialization::LoadedGLTF& file) {
    std::set<std::string> names;
    for (std::size_t node = 0; node < file.asset.nodes.size(); ++node) {
        const auto override = file.nodeNameOverrides.find(node);
        names.insert(override != file.nodeNameOverrides.end() ? override->second : file.asset.nodes[node].name);
    }
    return names.size();
}

void AddMorphTargets(const ChannelKeys& channel, std::vector<MorphTargetSummary>& targets) {
    const std::size_t width = channel.ValueWidth();
    for (std::size_t j = 0; j < width; ++j) {
        MorphTargetSummary target{channel.targetNames[j], false};
        // Each key is compared with key 0, stopping at the first change: weights 0, 0, 0.5 move at
        // key 2. The comparison is exact, so the smallest change counts, and a single key never
        // moves.
        for (std::size_t key = 1; key < channel.times.size() && !target.moves; ++key) {
            target.moves = channel.values[key * width + j] != channel.values[j];
        }
        targets.push_back(std::move(target));
    }
}

AnimationSummary SummarizeAnimation(const Serialization::LoadedGLTF& file, const gltf::Animation& animation) {
    AnimationSummary summary;
    summary.name = animation.name;
    for (const gltf::AnimationChannel& channel : animation.channels) {
        ++summary.channelsByPath[static_cast<std::size_t>(channel.path)];
    }
    const AnimationKeys keys = ReadAnimationKeys(file, animation);
    summary.unreadableChannels = keys.unreadableChannels;
    std::vector<std::size_t> counts;
    for (const ChannelKeys& channel : keys.channels) {
        counts.push_back(channel.times.size());
        // back() needs at least one key in every channel returned. The latest last key sets the
        // duration.
        summary.duration = std::max(summary.duration, static_cast<double>(channel.times.back()));
        if (channel.path == gltf::AnimationPath::Weights) {
            AddMorphTargets(channel, summary.morphTargets);
        }
    }
    // Without readable channels there is no front or back to take, so the key statistics keep
    // their defaults.
    if (!counts.empty()) {
        std::sort(counts.begin(), counts.end());
        summary.fewestKeys = counts.front();
        // Takes the lower middle of an even number of counts: 2, 4, 6 and 8 give index 1, which is
        // 4, so the median is a count that occurs.
        summary.medianKeys = counts[(counts.size() - 1) / 2];
        summary.mostKeys = counts.back();
    }
    return summary;
}

}  // namespace

ClipSummary SummarizeClip(const Serialization::LoadedGLTF& file) {
    ClipSummary summary;
    summary.nodes = file.asset.nodes.size();
    summary.joints = DistinctNodeNames(file);
    summary.meshes = file.asset.meshes.size();
    summary.compression = file.compression;
    for (const gltf::Animation& animation : file.asset.animations) {
        summary.animations.push_back(SummarizeAnimation(file, animation));
    }
    return summary;
}

}  // namespace cli
