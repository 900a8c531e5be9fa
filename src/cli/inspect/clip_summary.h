#pragma once
// The figures `clipwright inspect` shows for one loaded glTF file.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "budget/resource_budget.h"
#include "cli/shared/clip_key_count.h"
#include "serialization/import/loaded_gltf.h"
#include "serialization/import/target_renames.h"

namespace Cli {

struct MorphTargetSummary {
    std::string name;
    bool moves = false;  // its weight is not the same at every key
};

struct AnimationSummary {
    std::string name;
    std::array<std::size_t, 4> channelsByPath{};  // every channel, indexed by Gltf::AnimationPath
    std::size_t unreadableChannels = 0;
    // Keys per readable channel; all 0 when no channel is readable. The median is the lower middle.
    std::size_t fewestKeys = 0;
    std::size_t medianKeys = 0;
    std::size_t mostKeys = 0;
    double duration = 0.0;  // the last key time of any readable channel, in seconds
    ClipKeyCount keys;      // as every subcommand counts them
    // The targets of the readable weights channels, in channel and target order.
    std::vector<MorphTargetSummary> morphTargets;
};

struct ClipSummary {
    std::size_t nodes = 0;
    std::size_t joints = 0;  // distinct node names, as a skeleton file would give
    std::size_t meshes = 0;
    CompressedFile::Compression compression = CompressedFile::Compression::None;
    std::vector<AnimationSummary> animations;  // the first one is the one the pipeline converts
};

// Charges `budget` for the summary and, while each animation is summarised, for its keys. Empty when
// that would pass it. With `renames`, the weights' targets are named through them (ApplyTargetRenames).
std::optional<ClipSummary> SummarizeClip(const Serialization::LoadedGLTF& file, Budget::ResourceBudget& budget,
                                         const Serialization::TargetRenames* renames = nullptr);

}  // namespace Cli
