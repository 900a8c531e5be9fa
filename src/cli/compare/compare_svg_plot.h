#pragma once
// The compare page's plots as inline SVG: drawn by the browser from the markup alone, no script and
// nothing fetched. Each plot's size is fixed or grows with the rows it is given, never with the keys.

#include <optional>
#include <span>
#include <string>

#include "cli/compare/compare_error_profile.h"
#include "cli/compare/compare_joint_keys.h"

namespace Cli {

struct ErrorPlot {
    const ErrorProfile* profile = nullptr;
    std::optional<double> tolerance;  // drawn as a dashed line; none at level 0
    const char* colour = "#000000";   // the error line's, "#rrggbb"
};

// The largest error over time on a logarithmic axis of whole decades (errors of 0 on its floor), with
// the tolerance line. A profile where nothing was measured gives a plot that says so.
std::string ErrorPlotSvg(const ErrorPlot& plot);

// Two bars per joint, the original's keys above the optimised clip's, on one scale.
std::string KeyBarsSvg(std::span<const JointKeys> joints);

inline constexpr const char* kToleranceColour = "#e03131";
inline constexpr const char* kOriginalBarColour = "#adb5bd";
inline constexpr const char* kOptimisedBarColour = "#2f9e44";

}  // namespace Cli
