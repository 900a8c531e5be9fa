#include "compressed_file/replace_file.h"

#include <algorithm>
#include <new>
#include <optional>
#include <system_error>

#include "compressed_file/link_target.h"
#include "compressed_file/replace_check.h"
#include "compressed_file/replace_turns.h"

namespace compressed_file {
namespace {

bool Exists(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// Owns the new file until it has replaced the target: on every other way out it is closed (if still
// open) and, if it has a lasting name, removed, so a failed write leaves nothing behind. The one file
// it never removes is a new file whose replace left the target missing: it may then be the only copy
// of the content beside the old content's backup.
class NewFileGuard {
public:
    NewFileGuard(const FileOperations& operations, NewFile& file, const std::filesystem::path& target)
        : operations_(operations), file_(file), target_(target) {}
    ~NewFileGuard() {
        if (replaced_) {
            return;
        }
        if (open_) {
            operations_.close(file_.file);
        }
        if (!file_.persistent || keptAfterReplace_) {
            return;
        }
        std::error_code ignored;
        std::filesystem::remove(file_.path, ignored);
    }
    NewFileGuard(const NewFileGuard&) = delete;
    NewFileGuard& operator=(const NewFileGuard&) = delete;

    bool close() {
        open_ = false;
        return operations_.close(file_.file);
    }
    // Decided in the replace's turn, where no other replace can move the target meanwhile.
    bool replace() {
        const ReplaceTurn turn;
        const bool targetExisted = Exists(target_);
        replaced_ = operations_.replace(file_.path, target_);
        keptAfterReplace_ = !replaced_ && targetExisted && !Exists(target_);
        return replaced_;
    }

private:
    const FileOperations& operations_;
    NewFile& file_;
    const std::filesystem::path& target_;
    bool open_ = true;
    bool replaced_ = false;
    bool keptAfterReplace_ = false;  // the replace failed and left the target missing
};

WriteError Replace(const std::filesystem::path& target, const ContentProducer& produce,
                   const FileOperations& operations) {
    const std::optional<std::filesystem::path> realTarget = ResolveLinkTarget(target);
    if (!realTarget) {
        return WriteError::CannotOpen;
    }
    if (const WriteError refusal = CheckReplaceable(*realTarget); refusal != WriteError::None) {
        return refusal;
    }
    std::optional<NewFile> created = operations.createBeside(*realTarget);
    if (!created) {
        return WriteError::CannotOpen;
    }
    NewFileGuard guard(operations, *created, *realTarget);
    const WriteError produced =
        produce([&](std::span<const std::byte> block) { return operations.write(created->file, block); });
    if (produced != WriteError::None) {
        return produced;
    }
    if (!operations.flush(created->file)) {
        return WriteError::WriteFailed;
    }
    if (!operations.persist(*created, *realTarget)) {
        return WriteError::ReplaceFailed;
    }
    if (!guard.close()) {
        return WriteError::WriteFailed;
    }
    if (!guard.replace()) {
        return WriteError::ReplaceFailed;
    }
    return WriteError::None;
}

}  // namespace

WriteError WriteInBlocks(std::span<const std::byte> bytes, const std::function<bool(std::span<const std::byte>)>& write) {
    for (std::size_t offset = 0; offset < bytes.size(); offset += kWriteBlockBytes) {
        if (!write(bytes.subspan(offset, std::min(kWriteBlockBytes, bytes.size() - offset)))) {
            return WriteError::WriteFailed;
        }
    }
    return WriteError::None;
}

WriteError ReplaceFile(const std::filesystem::path& target, const ContentProducer& produce,
                       const FileOperations& operations) {
    try {
        return Replace(target, produce, operations);
    } catch (const std::bad_alloc&) {
        return WriteError::OutOfMemory;
    } catch (const std::exception&) {
        // Thrown by path handling, the producer or an operation; the guard has already dealt with the new file.
        return WriteError::WriteFailed;
    }
}

}  // namespace compressed_file
