#pragma once
// The command's optimising run in this process (its parts are linked in): one clip replaced in place on
// a pool of one, two or every core, and a batch of many small clips on every core.

#include <cstddef>
#include <vector>

#include "synthetic_clip.h"

namespace bench {

// "<stage>/<shape label>", as the stage benchmarks are named.
inline constexpr const char* kCommandOneCore = "command_j1";
inline constexpr const char* kCommandTwoCores = "command_j2";
inline constexpr const char* kCommandAllCores = "command_jall";
inline constexpr const char* kBatch = "batch";

// The batch's files: copies of one small clip, replaced in place by one run of -j cores.
inline constexpr std::size_t kBatchFiles = 2000;
inline constexpr ClipShape kBatchShape{.joints = 40, .keys = 120};

// The three single-file runs for every shape, and the batch.
void RegisterCommandBenchmarks(const std::vector<ClipShape>& shapes);

}  // namespace bench
