#pragma once
// The text of an optimising run's report: a line per file (for people or as JSON) and the summary.

#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/optimize/batch_plan.h"
#include "cli/optimize/file_outcome.h"

namespace Cli {

// Sums over the files that succeeded; a failed file adds only to `failed`.
struct BatchTotals {
    std::size_t done = 0;
    std::size_t failed = 0;
    std::uintmax_t bytesBefore = 0;
    std::uintmax_t bytesAfter = 0;
    std::size_t keysBefore = 0;  // as ClipKeyCount::Keys counts them
    std::size_t keysAfter = 0;
    std::size_t fillerKeysAfter = 0;

    void Add(const FileOutcome& outcome);
};

// Each ends with a newline. The human line of a file that succeeded is followed by the note of what it
// left out, when it left out anything; with `colour`, a failed file's FAILED is red.
std::string HumanFileLine(const FileJob& job, const FileOutcome& outcome, bool dryRun, bool colour = false);
std::string JsonFileLine(const FileJob& job, const FileOutcome& outcome, bool dryRun);
std::string HumanSummary(const BatchTotals& totals, double milliseconds, bool dryRun);

}  // namespace Cli
