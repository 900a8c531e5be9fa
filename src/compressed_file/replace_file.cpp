#include "compressed_file/replace_file.h"

#include <algorithm>
#include <new>
#include <optional>
#include <system_error>
#include <type_traits>

#include "compressed_file/link_target.h"
#include "compressed_file/replace_check.h"
#include "compressed_file/replace_turns.h"
#include "compressed_file/staged_replacement.h"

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
        if (replaced_ || handedOver_) {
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
    // The closed, named file now belongs to whoever will replace the target with it.
    void handOver() { handedOver_ = true; }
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
    bool handedOver_ = false;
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

// Replace's steps up to the replace itself, without the flush where the file system can be synced as a
// whole later.
Staging Stage(const std::filesystem::path& realTarget, const FileIdentity* read, std::span<const std::byte> content,
              const FileOperations& operations) {
    if (const WriteError refusal = CheckReplaceable(realTarget); refusal != WriteError::None) {
        return {refusal, std::nullopt};
    }
    std::optional<NewFile> created = operations.createBeside(realTarget);
    if (!created) {
        return {WriteError::CannotOpen, std::nullopt};
    }
    NewFileGuard guard(operations, *created, realTarget, read);
    if (!WriteInBlocks(operations, created->file, content)) {
        return {WriteError::WriteFailed, std::nullopt};
    }
    std::optional<std::uint64_t> device;
    if (operations.syncFileSystem) {
        if (const std::optional<FileIdentity> identity = IdentityOfOpenFile(created->file)) {
            device = identity->device;
        }
    }
    if (!device && !operations.flush(created->file)) {
        return {WriteError::WriteFailed, std::nullopt};
    }
    if (!operations.persist(*created, realTarget)) {
        return {WriteError::ReplaceFailed, std::nullopt};
    }
    if (!guard.close()) {
        return {WriteError::WriteFailed, std::nullopt};
    }
    Staging staging{WriteError::None,
                    StagedReplacement(operations, realTarget, created->path,
                                      read != nullptr ? std::optional<FileIdentity>(*read) : std::nullopt, device,
                                      content.size())};
    guard.handOver();
    return staging;
}

// Exceptions from path handling or an operation end the write; the guard has already
// dealt with the new file.
template <typename Write>
auto Guarded(const Write& write) -> decltype(write()) {
    using Result = decltype(write());
    const auto failed = [](WriteError error) {
        if constexpr (std::is_same_v<Result, Staging>) {
            return Staging{error, std::nullopt};
        } else {
            return error;
        }
    };
    try {
        return write();
    } catch (const std::bad_alloc&) {
        return failed(WriteError::OutOfMemory);
    } catch (const std::exception&) {
        return failed(WriteError::WriteFailed);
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

Staging StageFile(const std::filesystem::path& target, std::span<const std::byte> content,
                  const FileOperations& operations) {
    return Guarded([&] {
        const std::optional<std::filesystem::path> realTarget = ResolveLinkTarget(target);
        if (!realTarget) {
            return Staging{WriteError::CannotOpen, std::nullopt};
        }
        return Stage(*realTarget, nullptr, content, operations);
    });
}

Staging StageReadFile(const FileSource& source, std::span<const std::byte> content,
                      const FileOperations& operations) {
    return Guarded([&] { return Stage(source.path, &source.identity, content, operations); });
}

}  // namespace CompressedFile
