/*
 * Reads a file's identity from the system's status record, by path or by open descriptor. Both
 * routes share one conversion, so their results can be compared with ==.
 */
#ifndef _WIN32

#include <sys/stat.h>

#include "compressed_file/file_identity.h"

namespace CompressedFile {
namespace {

FileIdentity IdentityFromStatus(const struct stat& status) {
    constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
    // A time of 2 s and 5 ns becomes 2'000'000'005.
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * kNanosecondsPerSecond + status.st_mtim.tv_nsec};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    struct stat status {};
    // lstat describes a link itself, so a link put in a file's place does not pass for that file.
    if (lstat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return IdentityFromStatus(status);
}

std::optional<FileIdentity> IdentityOfOpenFile(std::intptr_t file) {
    struct stat status {};
    // The descriptor answers for the file that was opened, even if its path has since been renamed
    // or removed.
    if (fstat(static_cast<int>(file), &status) != 0) {
        return std::nullopt;
    }
    return IdentityFromStatus(status);
}

}  // namespace CompressedFile

#endif
