/*
 * Collects staged outputs and commits them a group at a time. Add passes an outcome without a
 * staged file straight to the sink and queues the others under the mutex; the call that fills a
 * group takes it out and commits it after unlocking. CommitRest does the same for the last, partly
 * filled group. Commit turns write errors into failed outcomes before it reports them.
 */
#include "cli/optimize/pending_commits.h"

#include <exception>
#include <new>
#include <utility>

#include "entry/pipeline.h"

namespace Cli {
namespace {

// A file that could not be put in its target's place fails as the pipeline's own write would.
void Failed(FileOutcome& outcome, CompressedFile::WriteError error) {
    // A pipeline result is made up only so that DescribeFailure words this error as it words the
    // pipeline's own.
    Entry::ClipResult result;
    result.failure = Entry::Failure::WriteFailed;
    result.writeError = error;
    outcome.ok = false;
    outcome.error = DescribeFailure(result);
}

}  // namespace

PendingCommits::PendingCommits(Sink sink, std::size_t groupFiles, std::uintmax_t groupBytes)
    : sink_(std::move(sink)), groupFiles_(groupFiles), groupBytes_(groupBytes) {}

void PendingCommits::Add(std::size_t jobIndex, FileOutcome outcome,
                         std::optional<CompressedFile::StagedReplacement> staged) {
    // The sink is called without the mutex, here and in Commit, so calls from several threads can
    // overlap and the sink has to cope with that.
    if (!staged) {
        sink_(jobIndex, outcome);
        return;
    }
    std::vector<Pending> full;
    {
        const std::lock_guard lock(mutex_);
        // The size is read before the next line moves the staged file away.
        bytes_ += staged->Size();
        group_.push_back({jobIndex, std::move(outcome), std::move(*staged)});
        // The new file counts towards its own group: one file of groupBytes_ or more fills the
        // group at once.
        if (group_.size() >= groupFiles_ || bytes_ >= groupBytes_) {
            // Taking the group and zeroing its byte count under one lock gives each file to
            // exactly one committer, and other threads start a fresh group meanwhile.
            full = std::exchange(group_, {});
            bytes_ = 0;
        }
    }
    if (!full.empty()) {
        Commit(std::move(full));
    }
}

// A file added after this call would wait in a new group that nothing commits unless it fills up.
void PendingCommits::CommitRest() {
    std::vector<Pending> rest;
    {
        const std::lock_guard lock(mutex_);
        rest = std::exchange(group_, {});
        bytes_ = 0;
    }
    if (!rest.empty()) {
        Commit(std::move(rest));
    }
}

// Works on a group that no other thread can reach, so it needs no lock during the slow commit.
void PendingCommits::Commit(std::vector<Pending> group) const {
    std::vector<CompressedFile::WriteError> results;
    try {
        std::vector<CompressedFile::StagedReplacement> files;
        files.reserve(group.size());
        for (Pending& pending : group) {
            files.push_back(std::move(pending.staged));
        }
        results = CompressedFile::CommitReplacements(files);
    } catch (const std::bad_alloc&) {
        // The files not yet committed were removed as their staging was dropped: they fail below.
        results.clear();
    }
    for (std::size_t index = 0; index < group.size(); ++index) {
        // results[i] belongs to group[i], as the files were moved over in order. An index beyond
        // the results counts as out of memory, which after the catch means the whole group.
        const CompressedFile::WriteError error =
            index < results.size() ? results[index] : CompressedFile::WriteError::OutOfMemory;
        if (error != CompressedFile::WriteError::None) {
            Failed(group[index].outcome, error);
        }
        sink_(group[index].jobIndex, group[index].outcome);
    }
}

}  // namespace Cli
