/*
 * Boils a loaded glTF file down to the figures the inspect command prints. SummarizeClip takes the
 * file-wide counts, then has each animation's keys read, optionally renamed, counted and let go
 * before the next one. The budget is charged ahead of each larger allocation; temporary lists are
 * given back, while names and morph targets stay charged because the summary holds them. One
 * refusal anywhere drops the whole summary, so a caller never sees a partial one.
 */
#include "cli/inspect/clip_summary.h"

#include <algorithm>
#include <string_view>

#include "cli/shared/clip_channels.h"
#include "cli/shared/clip_target_renames.h"
#include "cli/shared/held_bytes.h"

namespace Cli {
namespace {

// Empty when the names' list would pass `budget`; the list is given back once counted.
std::optional<std::size_t> DistinctNodeNames(const Serialization::LoadedGLTF& file, Budget::ResourceBudget& budget) {
    const std::size_t bytes = ArrayBytes(file.asset.nodes.size(), sizeof(std::string_view));
    if (!budget.TryCharge(bytes)) {
        return std::nullopt;
    }
    std::vector<std::string_view> names;
    names.reserve(file.asset.nodes.size());
    for (std::size_t node = 0; node < file.asset.nodes.size(); ++node) {
        names.push_back(Serialization::JointName(file, node));
    }
    std::sort(names.begin(), names.end());
    // unique moves the distinct names to the front without shrinking the vector, so the distance
    // to its result is the count: a, a, b gives 2.
    const std::size_t distinct = static_cast<std::size_t>(std::unique(names.begin(), names.end()) - names.begin());
    budget.Release(bytes);
    return distinct;
}

// Counts one per target of each weights channel, which is exactly what AddMorphTargets appends
// later, so the reserve fits.
std::size_t MorphTargetCount(const AnimationKeys& keys) {
    std::size_t count = 0;
    for (const ChannelKeys& channel : keys.channels) {
        if (channel.path == Gltf::AnimationPath::Weights) {
            count += channel.ValueWidth();
        }
    }
    return count;
}

std::size_t MorphTargetNameBytes(const AnimationKeys& keys) {
    std::size_t bytes = 0;
    for (const ChannelKeys& channel : keys.channels) {
        for (const std::string& name : channel.targetNames) {
            bytes = AddBytes(bytes, TextBytes(name.size()));
        }
    }
    return bytes;
}

// A target moves when a key's weight differs from the first, or a spline's tangent is not 0.
void AddMorphTargets(const ChannelKeys& channel, std::vector<MorphTargetSummary>& targets) {
    const std::size_t width = channel.ValueWidth();
    const bool spline = channel.interpolation == Gltf::AnimationInterpolation::CubicSpline;
    for (std::size_t j = 0; j < width; ++j) {
        // Needs a name for each of the channel's `width` targets.
        MorphTargetSummary target{channel.targetNames[j], false};
        // Values lie key by key with one weight per target, so target j sits j places into a key's
        // values. At least one key must exist.
        const float start = channel.values[channel.ValueOffset(0) + j];
        for (std::size_t key = 0; key < channel.times.size() && !target.moves; ++key) {
            const std::size_t value = channel.ValueOffset(key) + j;
            // A glTF cubic spline stores in-tangent, value and out-tangent for each key, each
            // `width` floats long. With a width of 2 and a value offset of 2, target 1 has its
            // weight at 3 and its tangents at 1 and 5. Equal weights with a tangent that is not 0
            // still curve between keys.
            target.moves = channel.values[value] != start ||
                           (spline && (channel.values[value - width] != 0.0f || channel.values[value + width] != 0.0f));
        }
        targets.push_back(std::move(target));
    }
}

void CountKeys(const AnimationKeys& keys, AnimationSummary& summary) {
    std::vector<std::size_t> counts;
    counts.reserve(keys.channels.size());
    for (const ChannelKeys& channel : keys.channels) {
        counts.push_back(channel.times.size());
        // Takes the last time as the latest, so it counts on rising key times and on no channel
        // being without keys.
        summary.duration = std::max(summary.duration, static_cast<double>(channel.times.back()));
    }
    if (!counts.empty()) {
        std::sort(counts.begin(), counts.end());
        summary.fewestKeys = counts.front();
        // Takes the lower middle of an even number: for 2, 4, 6, 8 the index is (4 - 1) / 2 = 1,
        // giving 4.
        summary.medianKeys = counts[(counts.size() - 1) / 2];
        summary.mostKeys = counts.back();
    }
}

// The summary's name and targets stay charged with it; the keys and their counts only while it is made.
bool SummarizeAnimation(const Serialization::LoadedGLTF& file, const Gltf::Animation& animation,
                        Budget::ResourceBudget& budget, const Serialization::TargetRenames* renames,
                        AnimationSummary& summary) {
    if (!budget.TryCharge(TextBytes(animation.name.size()))) {
        return false;
    }
    summary.name = animation.name;
    for (const Gltf::AnimationChannel& channel : animation.channels) {
        // Counted from the file's own channels before any are read, so unreadable ones are
        // included.
        ++summary.channelsByPath[static_cast<std::size_t>(channel.path)];
    }
    std::optional<AnimationKeys> keys = ReadAnimationKeys(file, animation, budget);
    if (!keys) {
        return false;
    }
    // Has to come before the targets' names are measured, or the charge would be for the old
    // names.
    if (renames != nullptr && !ApplyTargetRenames(*keys, *renames, budget)) {
        // Leaving early must give back the keys' charge by hand; nothing does so on destruction
        // here.
        budget.Release(keys->chargedBytes);
        return false;
    }
    const std::size_t countsBytes = ArrayBytes(keys->channels.size(), sizeof(std::size_t));
    const std::size_t targets = MorphTargetCount(*keys);
    const std::size_t targetsBytes =
        AddBytes(ArrayBytes(targets, sizeof(MorphTargetSummary)), MorphTargetNameBytes(*keys));
    // One charge covers the key counts, which are temporary, and the targets, which stay; after
    // use only the counts' share is released.
    const bool fits = budget.TryCharge(AddBytes(countsBytes, targetsBytes));
    if (fits) {
        summary.unreadableChannels = keys->unreadableChannels;
        summary.keys = CountClipKeys(*keys);
        CountKeys(*keys, summary);
        summary.morphTargets.reserve(targets);
        for (const ChannelKeys& channel : keys->channels) {
            if (channel.path == Gltf::AnimationPath::Weights) {
                AddMorphTargets(channel, summary.morphTargets);
            }
        }
        budget.Release(countsBytes);
    }
    // Reached whether or not the charge above fitted, so the next animation starts without this
    // one's keys on the budget.
    budget.Release(keys->chargedBytes);
    return fits;
}

}  // namespace

std::optional<ClipSummary> SummarizeClip(const Serialization::LoadedGLTF& file, Budget::ResourceBudget& budget,
                                         const Serialization::TargetRenames* renames) {
    ClipSummary summary;
    summary.nodes = file.asset.nodes.size();
    const std::optional<std::size_t> joints = DistinctNodeNames(file, budget);
    // The names' temporary charge is already released here, so it doesn't add to that of the
    // animation list.
    if (!joints || !budget.TryCharge(ArrayBytes(file.asset.animations.size(), sizeof(AnimationSummary)))) {
        return std::nullopt;
    }
    summary.joints = *joints;
    summary.meshes = file.asset.meshes.size();
    summary.compression = file.compression;
    // Sized once up front, so each animation is filled in place.
    summary.animations.resize(file.asset.animations.size());
    for (std::size_t index = 0; index < file.asset.animations.size(); ++index) {
        if (!SummarizeAnimation(file, file.asset.animations[index], budget, renames, summary.animations[index])) {
            return std::nullopt;
        }
    }
    return summary;
}

}  // namespace Cli
