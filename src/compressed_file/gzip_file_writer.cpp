#include "compressed_file/gzip_file_writer.h"

#include "compressed_file/file_operations.h"
#include "compressed_file/gzip_deflate.h"
#include "compressed_file/replace_file.h"

namespace compressed_file {
namespace {

WriteError ErrorOf(DeflateOutcome outcome) {
    switch (outcome) {
        case DeflateOutcome::Done: return WriteError::None;
        case DeflateOutcome::SinkFailed: return WriteError::WriteFailed;
        case DeflateOutcome::DeflateFailed: return WriteError::CompressFailed;
        case DeflateOutcome::OutOfMemory: return WriteError::OutOfMemory;
    }
    return WriteError::CompressFailed;
}

}  // namespace

WriteError ReplaceWithGzip(const std::filesystem::path& target, std::span<const std::byte> content,
                           const FileOperations& operations) {
    const ContentProducer deflate = [content](const std::function<bool(std::span<const std::byte>)>& write) {
        return ErrorOf(GzipDeflate(content, write));
    };
    return ReplaceFile(target, deflate, operations);
}

WriteError ReplaceWithGzip(const std::filesystem::path& target, std::span<const std::byte> content) {
    return ReplaceWithGzip(target, content, SystemFileOperations());
}

}  // namespace compressed_file
