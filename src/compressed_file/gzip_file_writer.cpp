#include "compressed_file/gzip_file_writer.h"

#include <new>
#include <optional>
#include <system_error>

#include "compressed_file/file_operations.h"
#include "compressed_file/gzip_deflate.h"
#include "compressed_file/link_target.h"
#include "compressed_file/replace_check.h"

namespace compressed_file {
namespace {

// Owns the new file until it has replaced the target: on every other way out it is closed (if still
// open) and removed, so a failed write leaves nothing behind.
class TemporaryFileGuard {
public:
    TemporaryFileGuard(const FileOperations& operations, const TemporaryFile& file)
        : operations_(operations), file_(file) {}
    ~TemporaryFileGuard() {
        if (!committed_) {
            if (open_) {
                operations_.close(file_.file);
            }
            std::error_code ignored;
            std::filesystem::remove(file_.path, ignored);
        }
    }
    TemporaryFileGuard(const TemporaryFileGuard&) = delete;
    TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

    bool close() {
        open_ = false;
        return operations_.close(file_.file);
    }
    void commit() { committed_ = true; }

private:
    const FileOperations& operations_;
    const TemporaryFile& file_;
    bool open_ = true;
    bool committed_ = false;
};

WriteError ErrorOf(DeflateOutcome outcome) {
    switch (outcome) {
        case DeflateOutcome::Done: return WriteError::None;
        case DeflateOutcome::SinkFailed: return WriteError::WriteFailed;
        case DeflateOutcome::DeflateFailed: return WriteError::CompressFailed;
        case DeflateOutcome::OutOfMemory: return WriteError::OutOfMemory;
    }
    return WriteError::CompressFailed;
}

WriteError Replace(const std::filesystem::path& target, std::span<const std::byte> content,
                   const FileOperations& operations) {
    const std::optional<std::filesystem::path> realTarget = ResolveLinkTarget(target);
    if (!realTarget) {
        return WriteError::CannotOpen;
    }
    if (const WriteError refusal = CheckReplaceable(*realTarget); refusal != WriteError::None) {
        return refusal;
    }
    const std::optional<TemporaryFile> temporary = operations.createBeside(*realTarget);
    if (!temporary) {
        return WriteError::CannotOpen;
    }
    TemporaryFileGuard guard(operations, *temporary);
    const DeflateOutcome outcome = GzipDeflate(content, [&](std::span<const std::byte> block) {
        return operations.write(temporary->file, block);
    });
    if (outcome != DeflateOutcome::Done) {
        return ErrorOf(outcome);
    }
    if (!operations.flush(temporary->file) || !guard.close()) {
        return WriteError::WriteFailed;
    }
    if (!operations.replace(temporary->path, *realTarget)) {
        return WriteError::ReplaceFailed;
    }
    guard.commit();
    return WriteError::None;
}

}  // namespace

WriteError ReplaceWithGzip(const std::filesystem::path& target, std::span<const std::byte> content,
                           const FileOperations& operations) {
    try {
        return Replace(target, content, operations);
    } catch (const std::bad_alloc&) {
        return WriteError::OutOfMemory;
    } catch (const std::exception&) {
        // Thrown by path handling or by an operation; the guard has already removed the new file.
        return WriteError::WriteFailed;
    }
}

WriteError ReplaceWithGzip(const std::filesystem::path& target, std::span<const std::byte> content) {
    return ReplaceWithGzip(target, content, SystemFileOperations());
}

}  // namespace compressed_file
