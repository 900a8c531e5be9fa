#pragma once
// The compare command's report as one JSON object on one line.

#include <string>

#include "cli/compare/compare_report_data.h"
#include "cli/compare/compare_request.h"

namespace Cli {

// `data` is null when the comparison could not run; `error` then says why.
std::string CompareJsonReport(const CompareRequest& request, const CompareReportData* data, const std::string& error);

}  // namespace Cli
