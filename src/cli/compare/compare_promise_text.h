#pragma once
// The compare reports' words for what a level promises and for what the comparison found beside the
// errors, shared by the human report and the page so that both say the same.

#include <cstddef>
#include <string>
#include <string_view>

#include "cli/compare/clip_comparison.h"
#include "cli/compare/compare_report_data.h"

namespace Cli {

inline constexpr const char* kAdditiveHint = "this looks like an additive clip: use --additive --skeleton SKELETON";

// "level 4 (--level; a file does not record it) promises a translation within 1e-05 m and a rotation
// within 1e-05 as the chord it moves a point 1 m away, as the reduction measures them".
std::string PromiseText(Animation::OptimizationLevel level);

// Names borne by several nodes: a few are said one line each, the rest are counted.
inline constexpr std::size_t kMostDuplicateLines = 5;

// What a name borne by several nodes means for the comparison.
inline constexpr const char* kDuplicateMeaning = ": the optimised clip holds the last one's rest pose";

// "2 nodes are named Shoulder.R: the optimised clip holds the last one's rest pose", the name as given;
// "4 nodes have no name: ..." for the empty name.
std::string DuplicateNameText(std::string_view name, std::size_t nodes);

// "12 more names are borne by several nodes".
std::string MoreDuplicatesText(std::size_t more);

// A rotation chord for people: "0.0279°".
std::string DegreesText(double chord);

// "Hips rotation 0.0279° at 0.5 s", the name as given.
std::string OverCurveText(std::string_view name, const CurveError& curve);

// What --check fails with: "check failed: 3 curves over what level 4 promises: A rotation ..., ...",
// the worst first, at most WorstCurves::kCount named.
std::string CheckFailure(const CompareReportData& data);

}  // namespace Cli
