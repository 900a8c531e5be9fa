/*
 * Buffers outcomes that arrive in any order and prints them by job index. Add stores an outcome
 * and then prints whatever has become printable, and Finish ends the report with the totals
 * gathered on the way.
 */
#include "cli/batch_report.h"

#include <ostream>

#include "cli/human_text.h"

namespace cli {

BatchReport::BatchReport(std::span<const FileJob> jobs, ReportStyle style, std::ostream& out, std::ostream& err)
    : jobs_(jobs), style_(style), out_(out), pending_(jobs.size()) {
    if (style.progress) {
        progress_.emplace(err, jobs.size());
    }
}

void BatchReport::Add(std::size_t jobIndex, const FileOutcome& outcome) {
    const std::lock_guard lock(mutex_);
    pending_[jobIndex] = outcome;
    ++finished_;
    // Taken off before file lines are printed, so the two do not mix on a shared terminal.
    if (progress_) {
        progress_->Clear();
    }
    // If jobs finish in the order 2, 0, 1, the first call prints nothing, the second prints file 0
    // and the third prints files 1 and 2.
    while (nextToPrint_ < pending_.size() && pending_[nextToPrint_]) {
        const FileJob& job = jobs_[nextToPrint_];
        const FileOutcome& ready = *pending_[nextToPrint_];
        out_ << (style_.json ? JsonFileLine(job, ready, style_.dryRun) : HumanFileLine(job, ready, style_.dryRun));
        totals_.Add(ready);
        pending_[nextToPrint_].reset();
        ++nextToPrint_;
    }
    out_.flush();
    if (progress_ && finished_ < jobs_.size()) {
        progress_->Show(finished_, HumanPathText(jobs_[jobIndex].input));
    }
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

}  // namespace cli
