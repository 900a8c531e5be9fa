#include "compressed_file/gzip_file_writer.h"

#include "compressed_file/file_operations.h"
#include "compressed_file/gzip_deflate.h"
#include "compressed_file/replace_file.h"

namespace compressed_file {
namespace {

WriteError ErrorOf(DeflateOutcome outcome) {
    switch (outcome) {
        case DeflateOutcome::Done: return WriteError::None;
        case DeflateOutcome::DeflateFailed: return WriteError::CompressFailed;
        case DeflateOutcome::OutOfMemory: return WriteError::OutOfMemory;
    }
    return WriteError::CompressFailed;
}

// Compressed whole in memory first, so a failing deflate never opens the new file's write.
ContentProducer Deflating(std::span<const std::byte> content) {
    return [content](const std::function<bool(std::span<const std::byte>)>& write) {
        const DeflatedMember member = DeflateGzipMember(content);
        if (member.outcome != DeflateOutcome::Done) {
            return ErrorOf(member.outcome);
        }
        return WriteInBlocks(std::span<const std::byte>(member.bytes.get(), member.size), write);
    };
}

}  // namespace

WriteError ReplaceWithGzip(const std::filesystem::path& target, std::span<const std::byte> content,
                           const FileOperations& operations) {
    return ReplaceFile(target, Deflating(content), operations);
}

WriteError ReplaceWithGzip(const FileSource& source, std::span<const std::byte> content,
                           const FileOperations& operations) {
    return ReplaceReadFile(source, Deflating(content), operations);
}

WriteError ReplaceWithGzip(const std::filesystem::path& target, std::span<const std::byte> content) {
    return ReplaceWithGzip(target, content, SystemFileOperations());
}

WriteError ReplaceWithGzip(const FileSource& source, std::span<const std::byte> content) {
    return ReplaceWithGzip(source, content, SystemFileOperations());
}

}  // namespace compressed_file
