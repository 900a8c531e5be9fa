#pragma once
// What the optimising run is asked for: the clips, the skeleton they are made for and how to convert them.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "animation/clip_processing.h"

namespace Cli {

struct OptimizeRequest {
    std::filesystem::path skeleton;
    std::vector<std::filesystem::path> animations;  // at least one, as given (see ExpandInputs)
    bool recursive = false;  // a folder argument also stands for its subfolders' clips
    Animation::OptimizationLevel level = 4;
    bool makeAdditive = false;
    std::optional<std::filesystem::path> output;
    bool dryRun = false;
    unsigned jobs = 1;  // at least 1
    bool json = false;
    // Which animation of each file is converted: as --animation gives it (see ParseAnimationChoice),
    // the first when absent; or, with eachAnimation, every one of them into its own output.
    std::optional<std::string> animation;
    bool eachAnimation = false;
    std::optional<std::filesystem::path> renameMap;  // --rename: how the clips' target names are read
};

}  // namespace Cli
