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
    std::vector<FileJob> jobs;  // one per animation, in command-line order
    // Set when the results go into a directory (--output with several files); it may not exist yet.
    std::optional<std::filesystem::path> outputDirectory;
    std::string usageError;  // not empty: the request cannot be run as given, and `jobs` is empty
};

// No two jobs write the same file: two workers replacing one file would each undo the other's work.
// No job writes the skeleton file, in place or through --output, whatever name reaches it: the
// skeleton would be lost, and later runs would read a clip as their skeleton.
BatchPlan PlanBatch(const OptimizeRequest& request);

}  // namespace cli
