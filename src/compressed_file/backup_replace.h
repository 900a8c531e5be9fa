#pragma once
// Replacing a file the way Windows does it: the replaced file is kept under a backup name until the new
// one is in place, and a replace the system reports as stopped midway is finished or undone.

#include <cstdint>
#include <filesystem>
#include <functional>

namespace CompressedFile {

// The system calls the replace is made of, injectable so that every way they can fail can be tested.
struct BackupReplaceSteps {
    // Puts `replacement` under the name `target`, the old target going to `backup`: 0 on success,
    // otherwise the system's error code (ReplaceFileW's contract).
    std::function<std::uint32_t(const std::filesystem::path& target, const std::filesystem::path& replacement,
                                const std::filesystem::path& backup)>
        replaceFile;
    // Renames `from` to `to`, replacing the file `to` names, if any.
    std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)> move;
    std::function<bool(const std::filesystem::path& file)> remove;
    std::function<bool(const std::filesystem::path& file)> exists;
};

// ERROR_UNABLE_TO_MOVE_REPLACEMENT: ReplaceFileW could not give the replacement the target's name. The
// replacement keeps its own name, and the target may be gone (its old content then under the backup
// name). Its sibling 1177 reports the target moved to the backup name, which is handled as any target
// found missing after a failed replace.
inline constexpr std::uint32_t kUnableToMoveReplacement = 1176;

// Puts the closed file `replacement` under the name `target`; a target that does not exist is simply
// the replacement moved. True when `target` names the new content; the backup is then removed. False
// when `target` names its old content, or, where neither copy can be moved back under its name, when
// it is missing and both copies are kept: the old one under a backup name beside it and the new one
// as `replacement`. The replacement itself is never removed here. A process killed after the system's
// replace and before the backup is removed leaves the backup (the old content) beside the target; one
// killed inside the system's replace may leave the target missing, its old content under the backup
// name and the new one under its temporary name.
[[nodiscard]] bool ReplaceThroughBackup(const std::filesystem::path& replacement, const std::filesystem::path& target,
                          const BackupReplaceSteps& steps);

}  // namespace CompressedFile
