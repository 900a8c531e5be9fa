#pragma once
// Collects the outcomes of an optimising run from the workers and prints them in command-line order,
// each file as soon as every file before it is done, so the report does not depend on the job count.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "cli/optimize/batch_plan.h"
#include "cli/optimize/batch_report_format.h"
#include "cli/optimize/file_outcome.h"
#include "cli/optimize/progress_line.h"
#include "cli/optimize/terminal_style.h"

namespace Cli {

struct ReportStyle {
    bool json = false;
    bool dryRun = false;
    TerminalStyle out;       // `out`'s terminal: FAILED in red where it takes colours
    bool progress = false;   // show a progress line on `err`
    TerminalStyle progressTerminal;  // `err`'s terminal, which the progress line is drawn for
};

using Clock = std::function<std::chrono::steady_clock::time_point()>;

class BatchReport {
public:
    // `clock` times the progress line's time left; the run begins when the report is made.
    BatchReport(std::span<const FileJob> jobs, ReportStyle style, std::ostream& out, std::ostream& err,
                Clock clock = std::chrono::steady_clock::now);

    // Thread-safe. The job has begun (it holds its share of memory and is reading its file).
    void Start(std::size_t jobIndex);
    // Thread-safe. The job's output is written and waits to be committed with others: the progress line
    // counts its work as done, its report line waits for Add once it is committed.
    void Staged(std::size_t jobIndex);
    // Thread-safe; each job index is added once, when it is done or failed.
    void Add(std::size_t jobIndex, const FileOutcome& outcome);
    // After every job was added: prints the summary (not in JSON mode) and returns the totals.
    BatchTotals Finish(double milliseconds);

private:
    void ShowProgress();  // mutex_ held
    void Finished(std::size_t jobIndex);  // mutex_ held: the job's work counts as done

    std::span<const FileJob> jobs_;
    ReportStyle style_;
    std::ostream& out_;
    std::optional<ProgressLine> progress_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    std::vector<std::uintmax_t> sizes_;  // of the inputs, for the time left; empty without progress line
    std::uintmax_t bytesTotal_ = 0;

    std::mutex mutex_;
    // Guarded by mutex_: outcomes waiting for an earlier file, the next file to print, the count and
    // bytes done, the jobs in work.
    std::vector<std::optional<FileOutcome>> pending_;
    std::size_t nextToPrint_ = 0;
    std::size_t finished_ = 0;
    std::uintmax_t bytesFinished_ = 0;
    std::set<std::size_t> inWork_;
    std::vector<bool> staged_;  // the jobs counted as done when staged, before their Add
    BatchTotals totals_;
};

}  // namespace Cli
