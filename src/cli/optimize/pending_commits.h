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

// 256 files or 64 MiB: at a few thousand small files a second a group waits well under a second, so
// a kill leaves at most that many new files beside their targets (each target old or new), and the
// report lags by at most that much, while one sync still serves hundreds of files.
inline constexpr std::size_t kCommitGroupFiles = 256;
inline constexpr std::uintmax_t kCommitGroupBytes = std::uintmax_t{64} << 20;

}  // namespace Cli
