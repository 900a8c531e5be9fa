#pragma once
// Replaces a file with gzip-compressed content without ever leaving it lost or half written.

#include <cstddef>
#include <filesystem>
#include <span>
#include <vector>

#include "compressed_file/file_identity.h"

namespace CompressedFile {

enum class [[nodiscard]] WriteError {
    None,
    CannotOpen,      // the target is read-only, a directory, or its directory is not writable
    WriteFailed,     // writing or flushing the new file failed
    CompressFailed,  // deflate reported an error
    ReplaceFailed,   // the new file could not be named or put in the target's place
    OutOfMemory,     // a working buffer could not be allocated
    FileChanged,     // the file that was read is no longer the one its path names: nothing was written
};

// One gzip member (libdeflate at level 6) whose decompressed content is exactly `content`, compressed
// whole in memory. The compressed bytes are written into a new file in the target's directory, flushed
// to disk and then renamed over the target, keeping its permission bits and, where the process may,
// its owner and group; a symbolic link is followed, so the file it points to is replaced. The new file
// has no name until just before the rename where the system allows, so a process killed while writing
// leaves nothing. On any failure the target keeps its bytes and the new file is removed, with one
// exception: when a failing system replace has moved the target aside and it cannot be moved back,
// neither copy is deleted.
WriteError ReplaceWithGzip(const std::filesystem::path& target, std::span<const std::byte> content);

// The same over the file a read took its bytes from. Its resolved path is replaced, links are not
// followed again, and only while that path still names the file that was read, as unchanged as it was
// opened: just before the new file is renamed over it, the path is checked again, and a file saved
// anew there (another program's own write-and-rename), changed in place, or replaced by a link gives
// FileChanged, the new file being removed.
WriteError ReplaceWithGzip(const FileSource& source, std::span<const std::byte> content);

// The same gzip member in memory; empty only when memory runs out (a member is never empty).
[[nodiscard]] std::vector<std::byte> GzipCompress(std::span<const std::byte> content);

// The length of that member, compressed exactly as ReplaceWithGzip writes it; 0 only when memory runs
// out.
std::size_t GzipCompressedSize(std::span<const std::byte> content);

}  // namespace CompressedFile
