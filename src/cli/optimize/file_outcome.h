#pragma once
// What happened to one file of an optimising run.

#include <string>

#include "cli/shared/clip_key_count.h"
#include "entry/pipeline.h"

namespace Cli {

struct FileOutcome {
    bool ok = false;
    std::string error;  // why it failed, naming the stage; empty when ok
    Entry::ClipStatistics statistics;  // the figures gathered up to the failure
    // What the animation file and the output hold, counted as inspect and compare count a file.
    ClipKeyCount keysBefore;
    ClipKeyCount keysAfter;
    double milliseconds = 0.0;
};

// The reason of a failed pipeline result, with the detail of a load or write error when there is one.
std::string DescribeFailure(const Entry::ClipResult& result);

// Why the skeleton could not be built, for the one message that ends the run before any file.
std::string DescribeSkeletonFailure(const Entry::SkeletonLoad& load, const std::string& skeletonPath);

}  // namespace Cli
