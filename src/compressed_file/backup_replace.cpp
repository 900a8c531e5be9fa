#include "compressed_file/backup_replace.h"

#include <optional>

#include "compressed_file/temporary_name.h"

namespace CompressedFile {
namespace {

std::optional<std::filesystem::path> UnusedNameBeside(const std::filesystem::path& target,
                                                      const BackupReplaceSteps& steps) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::filesystem::path name = TemporaryNameBeside(target);
        if (!steps.exists(name)) {
            return name;
        }
    }
    return std::nullopt;
}

// The replaced content is no longer needed once the target names the new one.
bool Replaced(const std::filesystem::path& backup, const BackupReplaceSteps& steps) {
    steps.remove(backup);
    return true;
}

}  // namespace

bool ReplaceThroughBackup(const std::filesystem::path& replacement, const std::filesystem::path& target,
                          const BackupReplaceSteps& steps) {
    if (!steps.exists(target)) {
        return steps.move(replacement, target);
    }
    const std::optional<std::filesystem::path> backup = UnusedNameBeside(target, steps);
    if (!backup) {
        return false;
    }
    const std::uint32_t error = steps.replaceFile(target, replacement, *backup);
    if (error == 0) {
        return Replaced(*backup, steps);
    }
    // The replacement still has its own name: moving it once more finishes the replace.
    if (error == kUnableToMoveReplacement && steps.move(replacement, target)) {
        return Replaced(*backup, steps);
    }
    if (steps.exists(target)) {
        return false;
    }
    // The target is gone, as ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 (1177) says, or after a retried move
    // failed: the old content goes back from the backup, or else the new one is moved in.
    if (steps.move(*backup, target)) {
        return false;
    }
    return steps.move(replacement, target) && Replaced(*backup, steps);
}

}  // namespace CompressedFile
