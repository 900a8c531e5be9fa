#pragma once
// What the preview command is asked to play on which model.

#include <filesystem>
#include <optional>

namespace Cli {

struct PreviewRequest {
    std::filesystem::path model;
    std::filesystem::path clip;
    bool additive = false;
    std::optional<std::filesystem::path> output;  // absent: beside the clip (DefaultPreviewPath)
    std::optional<std::filesystem::path> renameMap;  // --rename: how the clip's target names are read
};

}  // namespace Cli
