/*
 * Compresses content into one gzip member in memory and passes it on, either to replace a file at
 * once or to stage a new one. Each operation comes in two forms: over a path, or over the source
 * of an earlier read, whose recorded identity travels with the path. Compression runs first in
 * both, and a failure there returns before any file operation is called. The overloads that take
 * no table of operations use the platform's own calls.
 */
#include "compressed_file/gzip_file_writer.h"

#include "compressed_file/file_operations.h"
#include "compressed_file/gzip_deflate.h"
#include "compressed_file/replace_file.h"
#include "compressed_file/staged_replacement.h"

namespace CompressedFile {
namespace {

WriteError ErrorOf(DeflateOutcome outcome) {
    switch (outcome) {
        case DeflateOutcome::Done: return WriteError::None;
        case DeflateOutcome::DeflateFailed: return WriteError::CompressFailed;
        case DeflateOutcome::OutOfMemory: return WriteError::OutOfMemory;
    }
    // Not reached for the listed outcomes; a value outside the enum counts as a compressor failure
    // rather than as success.
    return WriteError::CompressFailed;
}

// A view, not a copy: it is valid only while `member` lives, so each caller holds the member in a
// local until its call returns.
std::span<const std::byte> BytesOf(const DeflatedMember& member) { return {member.bytes.get(), member.size}; }

}  // namespace

WriteError ReplaceWithGzip(const std::filesystem::path& target, std::span<const std::byte> content,
                           const FileOperations& operations) {
    // Compressed whole before the new file is created, so a failing deflate leaves no file to remove.
    const DeflatedMember member = DeflateGzipMember(content);
    if (member.outcome != DeflateOutcome::Done) {
        return ErrorOf(member.outcome);
    }
    return ReplaceFile(target, BytesOf(member), operations);
}

WriteError ReplaceWithGzip(const FileSource& source, std::span<const std::byte> content,
                           const FileOperations& operations) {
    const DeflatedMember member = DeflateGzipMember(content);
    if (member.outcome != DeflateOutcome::Done) {
        return ErrorOf(member.outcome);
    }
    // The whole source is handed over, not just its path, because the identity in it is needed to
    // tell whether the file has changed since it was read.
    return ReplaceReadFile(source, BytesOf(member), operations);
}

Staging StageGzip(const std::filesystem::path& target, std::span<const std::byte> content,
                  const FileOperations& operations) {
    const DeflatedMember member = DeflateGzipMember(content);
    if (member.outcome != DeflateOutcome::Done) {
        // The empty optional goes with the error: nothing was staged.
        return {ErrorOf(member.outcome), std::nullopt};
    }
    return StageFile(target, BytesOf(member), operations);
}

Staging StageGzip(const FileSource& source, std::span<const std::byte> content, const FileOperations& operations) {
    const DeflatedMember member = DeflateGzipMember(content);
    if (member.outcome != DeflateOutcome::Done) {
        return {ErrorOf(member.outcome), std::nullopt};
    }
    return StageReadFile(source, BytesOf(member), operations);
}

WriteError ReplaceWithGzip(const std::filesystem::path& target, std::span<const std::byte> content) {
    return ReplaceWithGzip(target, content, SystemFileOperations());
}

WriteError ReplaceWithGzip(const FileSource& source, std::span<const std::byte> content) {
    return ReplaceWithGzip(source, content, SystemFileOperations());
}

}  // namespace CompressedFile
