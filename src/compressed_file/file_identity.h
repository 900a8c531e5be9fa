#pragma once
// What tells a file from any other and from an earlier version of itself, so that the file a run read
// is recognised again before it is replaced.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace CompressedFile {

struct FileIdentity {
    std::uint64_t device = 0;  // POSIX: st_dev; Windows: the volume's serial number
    std::uint64_t file = 0;    // POSIX: the inode; Windows: the file ID
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // POSIX: nanoseconds since the epoch; Windows: the last write time's ticks
    bool operator==(const FileIdentity&) const = default;
};

// The file a read took its bytes from: its path with every symbolic link resolved (where the system
// can resolve it), and its identity when it was opened.
struct FileSource {
    std::filesystem::path path;
    FileIdentity identity;
};

// The identity of what `path` names itself, a symbolic link not being followed; empty when it names
// nothing or cannot be examined.
[[nodiscard]] std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

// The identity of an open file: a descriptor on POSIX, a HANDLE on Windows.
[[nodiscard]] std::optional<FileIdentity> IdentityOfOpenFile(std::intptr_t file);

}  // namespace CompressedFile
