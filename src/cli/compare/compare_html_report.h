#pragma once
// The compare command's report as one self-contained HTML page: inline styles and SVG plots, no
// script, nothing fetched, so it opens offline in any browser. Its size is bounded whatever the files
// hold: fixed-size plots, at most kMostBarJoints bars, ten table rows, and names cut short.

#include <cstddef>
#include <string>

#include "cli/compare/compare_joint_keys.h"
#include "cli/compare/compare_report_data.h"

namespace Cli {

// Joints: past 200 the bars are too thin to read, and the page stays small for rigs of any size.
inline constexpr std::size_t kMostBarJoints = 200;

// For each kind the largest error over time with the tolerance of request.level, the keys per joint
// before and after as bars, and the ten worst curves as a table.
std::string CompareHtmlPage(const CompareReportData& data, const JointKeyCounts& jointKeys);

}  // namespace Cli
