#pragma once
// The outputs a batch has staged beside their targets, committed in groups: one sync of each file
// system and of each folder serves a whole group, where replacing each file alone syncs it and its
// folder every time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "cli/optimize/file_outcome.h"
#include "compressed_file/staged_replacement.h"

namespace Cli {

class PendingCommits {
public:
    using Sink = std::function<void(std::size_t jobIndex, const FileOutcome& outcome)>;

    // A group is committed once it holds `groupFiles` files or `groupBytes` bytes of output, whichever
    // comes first. Each file is reported to `sink` once it is committed, or failed.
    PendingCommits(Sink sink, std::size_t groupFiles, std::uintmax_t groupBytes);
    PendingCommits(const PendingCommits&) = delete;
    PendingCommits& operator=(const PendingCommits&) = delete;

    // Thread-safe. A job's outcome without a staged file is reported at once; one with a staged file
    // waits for its group, which the call that fills it commits on its own thread, the other jobs
    // going on meanwhile.
    void Add(std::size_t jobIndex, FileOutcome outcome, std::optional<CompressedFile::StagedReplacement> staged);
    // Once every job has been added: commits what is left.
    void CommitRest();

private:
    struct Pending {
        std::size_t jobIndex = 0;
        FileOutcome outcome;
        CompressedFile::StagedReplacement staged;
    };
    void Commit(std::vector<Pending> group) const;

    Sink sink_;
    std::size_t groupFiles_;
    std::uintmax_t groupBytes_;
    std::mutex mutex_;
    std::vector<Pending> group_;  // guarded by mutex_, as is its byte count
    std::uintmax_t bytes_ = 0;
};

// 64 files or 16 MiB. One sync then still serves dozens of files, while the worker that commits a
// group (its sync and its renames, one after another) is held up only briefly and the last group,
// committed once every job is done, adds little to the run. It also bounds what waits: the new files a
// kill can leave beside their targets, and how far the report lags behind the work. Larger groups
// measured slower, not faster: the syncs are few either way, and the serial commits grow.
inline constexpr std::size_t kCommitGroupFiles = 64;
inline constexpr std::uintmax_t kCommitGroupBytes = std::uintmax_t{16} << 20;

}  // namespace Cli
