#pragma once
// Where each file of an optimising run is written, decided before any file is touched.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace cli {

struct FileJob {
    std::filesystem::path input;
    std::filesystem::path output;  // the input itself when it is replaced in place
};

struct BatchPlan {
    std::filesystem::path skeleton;  // --skeleton, a pattern expanded
    std::vector<FileJob> jobs;       // one per animation file, in command-line order (see ExpandInputs)
    // Set when the results go into a directory (--output with several files or a folder); it may not
    // exist yet, nor the subfolders of outputs from a folder's subfolders.
    std::optional<std::filesystem::path> outputDirectory;
    std::string usageError;  // not empty: the request cannot be run as given, and `jobs` is empty
};

// The animation arguments expanded (ExpandInputs; the skeleton is never taken from a folder). With an
// output directory each file is written there under its ExpandInputs output name, so the clips of a
// folder keep their paths below it.
// No two jobs write the same file: two workers replacing one file would each undo the other's work.
// No job writes the skeleton file, in place or through --output, whatever name reaches it: the
// skeleton would be lost, and later runs would read a clip as their skeleton.
BatchPlan PlanBatch(const OptimizeRequest& request);

}  // namespace cli
