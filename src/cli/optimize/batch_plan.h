#pragma once
// Where each file of an optimising run is written, decided before any file is touched.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/optimize/optimize_request.h"
#include "entry/pipeline.h"

namespace Cli {

struct FileJob {
    std::filesystem::path input;
    std::filesystem::path output;  // the input itself when it is replaced in place
    Entry::AnimationChoice animation;  // the animation of the input it converts
};

struct BatchPlan {
    std::filesystem::path skeleton;  // --skeleton, a pattern expanded
    // One per animation file, in command-line order (see ExpandInputs); with --each-animation one per
    // animation of each file, in file order.
    std::vector<FileJob> jobs;
    // Set when the results go into a directory (--output with several files or a folder); it may not
    // exist yet, nor the subfolders of outputs from a folder's subfolders.
    std::optional<std::filesystem::path> outputDirectory;
    std::string usageError;  // not empty: the request cannot be run as given, and `jobs` is empty
};

// The animation arguments expanded (ExpandInputs; the skeleton is never taken from a folder). With an
// output directory each file is written there under its ExpandInputs output name, so the clips of a
// folder keep their paths below it. With --each-animation each file's animations are read here, and
// each is written there as AnimationOutputName; a file whose animations cannot be read has one job,
// which fails as the file is read again.
// No two jobs write the same file: two workers replacing one file would each undo the other's work.
// No job writes the skeleton file, in place or through --output, whatever name reaches it: the
// skeleton would be lost, and later runs would read a clip as their skeleton.
BatchPlan PlanBatch(const OptimizeRequest& request);

}  // namespace Cli
