#pragma once
// Replaces a file with content written as it is (no compression), as safely as ReplaceWithGzip.

#include <cstddef>
#include <filesystem>
#include <span>

#include "compressed_file/file_operations.h"

namespace CompressedFile {

// The file's new content is exactly `content`; everything else is ReplaceFile's.
WriteError ReplaceWithBytes(const std::filesystem::path& target, std::span<const std::byte> content);

// The same with the file steps taken from `operations`.
WriteError ReplaceWithBytes(const std::filesystem::path& target, std::span<const std::byte> content,
                            const FileOperations& operations);

// The same over the file a read took its bytes from, replaced only while its path still names that
// file, as ReplaceWithGzip replaces it (FileChanged otherwise).
WriteError ReplaceWithBytes(const FileSource& source, std::span<const std::byte> content,
                            const FileOperations& operations);

}  // namespace CompressedFile
