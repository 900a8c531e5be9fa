#pragma once
// Everything a compare report shows, gathered once the comparison has run.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/compare/clip_comparison.h"
#include "cli/compare/compare_request.h"
#include "cli/compare/compare_rest_pose_curves.h"
#include "cli/shared/clip_key_count.h"

namespace Cli {

struct CompareReportData {
    const CompareRequest& request;
    std::uintmax_t originalBytes = 0;   // as stored
    std::uintmax_t optimisedBytes = 0;
    const ClipComparison& comparison;
    // With --additive: the animated joints of the optimised file the skeleton lacks, left uncomposed.
    const std::vector<std::string>& uncomposedJoints;
    // Required extensions each file was read without (they touch no animation data); empty when none.
    std::string originalNote;
    std::string optimisedNote;
    ClipKeyCount originalKeys;
    ClipKeyCount optimisedKeys;
    // Names several nodes of the original bear: the optimised clip holds the last one's rest pose.
    std::vector<DuplicatedName> duplicates;
    // Compared as poses, the optimised clip looks like additive deltas (LooksAdditive).
    bool looksAdditive = false;
};

// The curves over what the level promises, any at all.
inline bool OverTolerance(const ClipComparison& comparison) { return !comparison.over.empty(); }

}  // namespace Cli
