#pragma once
// The steps every output write shares: the content is streamed into a new file beside the target,
// flushed to disk and put in the target's place, so the target is never lost or half written.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>

#include "compressed_file/file_identity.h"
#include "compressed_file/file_operations.h"

namespace compressed_file {

// Hands the content to `write` block by block (write returns false when it failed) and says how that
// went: None, WriteFailed when write refused a block, or an error of its own making.
using ContentProducer = std::function<WriteError(const std::function<bool(std::span<const std::byte>)>& write)>;

// A symbolic link is followed, so the file it points to is replaced; the new file carries the target's
// permission bits and, where the process may, its owner and group. On any failure the target keeps its
// bytes and the new file is removed, with one exception: when a failing system replace has moved the
// target aside and it cannot be moved back, neither copy is deleted. Exceptions from the producer or an
// operation become OutOfMemory (std::bad_alloc) or WriteFailed.
WriteError ReplaceFile(const std::filesystem::path& target, const ContentProducer& produce,
                       const FileOperations& operations);

// ReplaceFile over the file a read took its bytes from: `source.path` is replaced as it is, its links
// having been resolved when it was read. In the replace's turn, right before the rename, the path must
// still name that file, unchanged since it was opened; when it does not, the new file is removed and the
// result is FileChanged.
WriteError ReplaceReadFile(const FileSource& source, const ContentProducer& produce, const FileOperations& operations);

// 1 MiB: the largest block a producer hands on, so that a large file is not one system call.
inline constexpr std::size_t kWriteBlockBytes = std::size_t{1} << 20;

// Hands `bytes` to `write` in blocks of at most kWriteBlockBytes: None, or WriteFailed when write
// refused one. What a producer of bytes already in memory returns.
WriteError WriteInBlocks(std::span<const std::byte> bytes, const std::function<bool(std::span<const std::byte>)>& write);

}  // namespace compressed_file
