#pragma once
// The steps every output write shares: the content is written into a new file beside the target,
// flushed to disk and put in the target's place, so the target is never lost or half written.

#include <cstddef>
#include <filesystem>
#include <span>

#include "compressed_file/file_identity.h"
#include "compressed_file/file_operations.h"

namespace CompressedFile {

// The new file's content is exactly `content`, written in blocks of at most kWriteBlockBytes.
// A symbolic link is followed, so the file it points to is replaced; the new file carries the target's
// permission bits and, where the process may, its owner and group. On any failure the target keeps its
// bytes and the new file is removed, with one exception: when a failing system replace has moved the
// target aside and it cannot be moved back, neither copy is deleted. Exceptions from an operation become
// OutOfMemory (std::bad_alloc) or WriteFailed.
WriteError ReplaceFile(const std::filesystem::path& target, std::span<const std::byte> content,
                       const FileOperations& operations);

// ReplaceFile over the file a read took its bytes from: `source.path` is replaced as it is, its links
// having been resolved when it was read. In the replace's turn, right before the rename, the path must
// still name that file, unchanged since it was opened; when it does not, the new file is removed and the
// result is FileChanged.
WriteError ReplaceReadFile(const FileSource& source, std::span<const std::byte> content,
                           const FileOperations& operations);

// 1 MiB: the largest block written at once, so that a large file is not one system call.
inline constexpr std::size_t kWriteBlockBytes = std::size_t{1} << 20;

}  // namespace CompressedFile
