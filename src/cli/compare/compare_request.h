#pragma once
// What the compare command is asked to compare, and how.

#include <filesystem>
#include <optional>

#include "animation/clip_processing.h"

namespace Cli {

struct CompareRequest {
    std::filesystem::path original;
    std::filesystem::path optimised;
    bool json = false;
    // Set when the optimised file holds additive deltas: the skeleton whose rest pose they compose onto.
    std::optional<std::filesystem::path> additiveSkeleton;
    std::optional<std::filesystem::path> html;  // where to write the page
    // The level the optimised clip was made at (a file does not record it), whose promise is checked.
    Animation::OptimizationLevel level = 4;
    bool check = false;  // fail (exit 1) when a curve is over what the level promises
    // --rename: how the original's target names are read (the optimised clip already bears face names).
    std::optional<std::filesystem::path> renameMap;
};

}  // namespace Cli
