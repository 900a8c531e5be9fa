#pragma once
// Collects the outcomes of an optimising run from the workers and prints them in command-line order,
// each file as soon as every file before it is done, so the report does not depend on the job count.

#include <cstddef>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "cli/batch_plan.h"
#include "cli/batch_report_format.h"
#include "cli/file_outcome.h"
#include "cli/progress_line.h"

namespace cli {

struct ReportStyle {
    bool json = false;
    bool dryRun = false;
    bool progress = false;  // show a progress line on `err`
};

class BatchReport {
public:
    BatchReport(std::span<const FileJob> jobs, ReportStyle style, std::ostream& out, std::ostream& err);

    // Thread-safe; each job index is added once.
    void Add(std::size_t jobIndex, const FileOutcome& outcome);
    // After every job was added: prints the summary (not in JSON mode) and returns the totals.
    BatchTotals Finish(double milliseconds);

private:
    std::span<const FileJob> jobs_;
    ReportStyle style_;
    std::ostream& out_;
    std::optional<ProgressLine> progress_;

    std::mutex mutex_;
    // Guarded by mutex_: outcomes waiting for an earlier file, the next file to print, the count done.
    std::vector<std::optional<FileOutcome>> pending_;
    std::size_t nextToPrint_ = 0;
    std::size_t finished_ = 0;
    BatchTotals totals_;
};

}  // namespace cli
