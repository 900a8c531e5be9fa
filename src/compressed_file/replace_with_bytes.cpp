/*
 * Passes content on unchanged to the shared replace steps; the type of the first argument decides
 * whether the file's identity is checked before the rename.
 */
#include "compressed_file/replace_with_bytes.h"

#include "compressed_file/replace_file.h"

namespace CompressedFile {

// A bare path carries no recorded identity, so a target changed meanwhile is still replaced.
WriteError ReplaceWithBytes(const std::filesystem::path& target, std::span<const std::byte> content,
                            const FileOperations& operations) {
    return ReplaceFile(target, content, operations);
}

WriteError ReplaceWithBytes(const FileSource& source, std::span<const std::byte> content,
                            const FileOperations& operations) {
    return ReplaceReadFile(source, content, operations);
}

WriteError ReplaceWithBytes(const std::filesystem::path& target, std::span<const std::byte> content) {
    return ReplaceWithBytes(target, content, SystemFileOperations());
}

}  // namespace CompressedFile
