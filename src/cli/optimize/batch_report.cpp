/*
 * Turns outcomes that arrive from the workers in any order into report lines in job order, while a
 * progress line tracks the work on a second stream. An outcome waits in its job's slot until the
 * earlier jobs are printed; then it is written, added to the totals and dropped. A job goes
 * through Start, possibly Staged, then Add, and Finish follows the last Add. One mutex is held
 * through each of these calls, so lines from different workers do not mix.
 */
#include "cli/optimize/batch_report.h"

#include <filesystem>
#include <ostream>
#include <system_error>
#include <utility>

#include "cli/shared/human_text.h"

namespace Cli {

// The start time comes from clock_, which must therefore stay declared before start_ in the class.
// The span does not own the jobs, so they must outlive the report.
BatchReport::BatchReport(std::span<const FileJob> jobs, ReportStyle style, std::ostream& out, std::ostream& err,
                         Clock clock)
    : jobs_(jobs),
      style_(style),
      out_(out),
      clock_(std::move(clock)),
      start_(clock_()),
      pending_(jobs.size()),
      staged_(jobs.size(), false) {
    if (style.progress) {
        progress_.emplace(err, style.progressTerminal.columns, style.progressTerminal.sequences);
        sizes_.reserve(jobs.size());
        for (const FileJob& job : jobs) {
            // A file that cannot be measured adds nothing; it fails on its own when read.
            std::error_code error;
            const std::uintmax_t size = std::filesystem::file_size(job.input, error);
            // On error file_size returns the largest uintmax_t, which must not reach the total.
            // The entry is still needed, as sizes_ is indexed by job.
            sizes_.push_back(error ? 0 : size);
            bytesTotal_ += sizes_.back();
        }
    }
}

void BatchReport::Start(std::size_t jobIndex) {
    const std::lock_guard lock(mutex_);
    inWork_.insert(jobIndex);
    ShowProgress();
}

void BatchReport::Staged(std::size_t jobIndex) {
    const std::lock_guard lock(mutex_);
    staged_[jobIndex] = true;
    Finished(jobIndex);
    if (finished_ < jobs_.size()) {
        ShowProgress();
    }
}

void BatchReport::Finished(std::size_t jobIndex) {
    inWork_.erase(jobIndex);
    ++finished_;
    if (progress_) {
        bytesFinished_ += sizes_[jobIndex];
    }
}

void BatchReport::Add(std::size_t jobIndex, const FileOutcome& outcome) {
    const std::lock_guard lock(mutex_);
    pending_[jobIndex] = outcome;
    // A staged job has been counted already; a second count would push finished_ and
    // bytesFinished_ past their totals.
    if (!staged_[jobIndex]) {
        Finished(jobIndex);
    }
    if (progress_) {
        progress_->Clear();
    }
    // If jobs finish in the order 2, 0, 1, the first Add prints nothing, the second prints job 0
    // and the third prints jobs 1 and 2.
    while (nextToPrint_ < pending_.size() && pending_[nextToPrint_]) {
        const FileJob& job = jobs_[nextToPrint_];
        const FileOutcome& ready = *pending_[nextToPrint_];
        out_ << (style_.json ? JsonFileLine(job, ready, style_.dryRun)
                             : HumanFileLine(job, ready, style_.dryRun, style_.out.colour));
        totals_.Add(ready);
        pending_[nextToPrint_].reset();
        ++nextToPrint_;
    }
    out_.flush();
    if (finished_ < jobs_.size()) {
        ShowProgress();
    }
}

void BatchReport::ShowProgress() {
    if (!progress_) {
        return;
    }
    Progress progress;
    progress.finished = finished_;
    progress.total = jobs_.size();
    progress.bytesFinished = bytesFinished_;
    progress.bytesTotal = bytesTotal_;
    progress.elapsed = clock_() - start_;
    progress.inWork = inWork_.size();
    for (const std::size_t index : inWork_) {
        // The set is ordered, so the names shown are those of the lowest job indexes.
        if (progress.namesInWork.size() == kNamesInWorkShown) {
            break;
        }
        progress.namesInWork.push_back(HumanPathText(jobs_[index].input.filename()));
    }
    progress_->Show(progress);
}

BatchTotals BatchReport::Finish(double milliseconds) {
    const std::lock_guard lock(mutex_);
    if (progress_) {
        progress_->Clear();
    }
    if (!style_.json) {
        out_ << HumanSummary(totals_, milliseconds, style_.dryRun);
        out_.flush();
    }
    return totals_;
}

}  // namespace Cli
