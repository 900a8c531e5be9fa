#include "compressed_file/replace_file.h"

#include <algorithm>
#include <new>
#include <optional>
#include <system_error>

#include "compressed_file/link_target.h"
#include "compressed_file/replace_check.h"
#include "compressed_file/replace_turns.h"

namespace CompressedFile {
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
    // `read`, when given, is what the target must still be when it is replaced.
    NewFileGuard(const FileOperations& operations, NewFile& file, const std::filesystem::path& target,
                 const FileIdentity* read)
        : operations_(operations), file_(file), target_(target), read_(read) {}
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
        operations_.remove(file_.path);
    }
    NewFileGuard(const NewFileGuard&) = delete;
    NewFileGuard& operator=(const NewFileGuard&) = delete;

    bool close() {
        open_ = false;
        return operations_.close(file_.file);
    }
    // Decided in the replace's turn, where no other replace can move the target meanwhile. The file
    // read is checked for last, so that nothing but the rename itself comes after the check.
    WriteError replace() {
        const ReplaceTurn turn;
        if (read_ != nullptr && CheckUnchanged(target_, *read_) != WriteError::None) {
            return WriteError::FileChanged;
        }
        const bool targetExisted = Exists(target_);
        replaced_ = operations_.replace(file_.path, target_);
        keptAfterReplace_ = !replaced_ && targetExisted && !Exists(target_);
        return replaced_ ? WriteError::None : WriteError::ReplaceFailed;
    }

private:
    const FileOperations& operations_;
    NewFile& file_;
    const std::filesystem::path& target_;
    const FileIdentity* read_;
    bool open_ = true;
    bool replaced_ = false;
    bool keptAfterReplace_ = false;  // the replace failed and left the target missing
};

bool WriteInBlocks(const FileOperations& operations, NativeFile file, std::span<const std::byte> content) {
    for (std::size_t offset = 0; offset < content.size(); offset += kWriteBlockBytes) {
        if (!operations.write(file, content.subspan(offset, std::min(kWriteBlockBytes, content.size() - offset)))) {
            return false;
        }
    }
    return true;
}

// `read` is null when the target was not read, else what it must still be when it is replaced.
WriteError Replace(const std::filesystem::path& realTarget, const FileIdentity* read,
                   std::span<const std::byte> content, const FileOperations& operations) {
    if (const WriteError refusal = CheckReplaceable(realTarget); refusal != WriteError::None) {
        return refusal;
    }
    std::optional<NewFile> created = operations.createBeside(realTarget);
    if (!created) {
        return WriteError::CannotOpen;
    }
    NewFileGuard guard(operations, *created, realTarget, read);
    if (!WriteInBlocks(operations, created->file, content) || !operations.flush(created->file)) {
        return WriteError::WriteFailed;
    }
    if (!operations.persist(*created, realTarget)) {
        return WriteError::ReplaceFailed;
    }
    if (!guard.close()) {
        return WriteError::WriteFailed;
    }
    return guard.replace();
}

// Exceptions from path handling or an operation end the write; the guard has already
// dealt with the new file.
template <typename Write>
WriteError Guarded(const Write& write) {
    try {
        return write();
    } catch (const std::bad_alloc&) {
        return WriteError::OutOfMemory;
    } catch (const std::exception&) {
        return WriteError::WriteFailed;
    }
}

}  // namespace

WriteError ReplaceFile(const std::filesystem::path& target, std::span<const std::byte> content,
                       const FileOperations& operations) {
    return Guarded([&] {
        const std::optional<std::filesystem::path> realTarget = ResolveLinkTarget(target);
        if (!realTarget) {
            return WriteError::CannotOpen;
        }
        return Replace(*realTarget, nullptr, content, operations);
    });
}

WriteError ReplaceReadFile(const FileSource& source, std::span<const std::byte> content,
                           const FileOperations& operations) {
    return Guarded([&] { return Replace(source.path, &source.identity, content, operations); });
}

}  // namespace CompressedFile
