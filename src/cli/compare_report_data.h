#pragma once
// Everything a compare report shows, gathered once the comparison has run.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/clip_comparison.h"
#include "cli/command_line.h"

namespace cli {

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
};

}  // namespace cli
