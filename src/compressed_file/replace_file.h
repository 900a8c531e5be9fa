#pragma once
// The steps every output write shares: the content is streamed into a new file beside the target,
// flushed to disk and put in the target's place, so the target is never lost or half written.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>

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

}  // namespace compressed_file
