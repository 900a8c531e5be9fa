#pragma once
// What the inspect command is asked to summarise.

#include <filesystem>
#include <optional>
#include <vector>

namespace Cli {

struct InspectRequest {
    std::vector<std::filesystem::path> files;  // at least one, as given (see ExpandInputs)
    bool recursive = false;
    bool json = false;
    std::optional<std::filesystem::path> renameMap;  // --rename: how the files' target names are read
};

}  // namespace Cli
