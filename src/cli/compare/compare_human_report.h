#pragma once
// The compare command's report for people: a few lines, however much the files hold.

#include <string>

#include "cli/compare/compare_report_data.h"

namespace Cli {

std::string CompareHumanReport(const CompareReportData& data);

}  // namespace Cli
