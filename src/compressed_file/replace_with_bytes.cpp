#include "compressed_file/replace_with_bytes.h"

#include <algorithm>

#include "compressed_file/replace_file.h"

namespace compressed_file {
namespace {

// 1 MiB: written in blocks, so that a large file is not handed to one system call.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

}  // namespace

WriteError ReplaceWithBytes(const std::filesystem::path& target, std::span<const std::byte> content,
                            const FileOperations& operations) {
    return ReplaceFile(
        target,
        [content](const std::function<bool(std::span<const std::byte>)>& write) {
            for (std::size_t offset = 0; offset < content.size(); offset += kBlockBytes) {
                if (!write(content.subspan(offset, std::min(kBlockBytes, content.size() - offset)))) {
                    return WriteError::WriteFailed;
                }
            }
            return WriteError::None;
        },
        operations);
}

WriteError ReplaceWithBytes(const std::filesystem::path& target, std::span<const std::byte> content) {
    return ReplaceWithBytes(target, content, SystemFileOperations());
}

}  // namespace compressed_file
