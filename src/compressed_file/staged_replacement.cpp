#include "compressed_file/staged_replacement.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

#include "compressed_file/replace_check.h"
#include "compressed_file/replace_turns.h"

namespace CompressedFile {
namespace {

bool Exists(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

std::filesystem::path FolderOf(const std::filesystem::path& target) {
    const std::filesystem::path parent = target.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// Exceptions from an operation or from path handling fail the one file they arose for.
template <typename Step>
WriteError Guarded(const Step& step) {
    try {
        return step();
    } catch (const std::bad_alloc&) {
        return WriteError::OutOfMemory;
    } catch (const std::exception&) {
        return WriteError::WriteFailed;
    }
}

}  // namespace

StagedReplacement::StagedReplacement(const FileOperations& operations, std::filesystem::path target,
                                     std::filesystem::path file, std::optional<FileIdentity> read,
                                     std::optional<std::uint64_t> device, std::uintmax_t size)
    : operations_(&operations),
      target_(std::move(target)),
      file_(std::move(file)),
      read_(read),
      device_(device),
      size_(size) {}

StagedReplacement::~StagedReplacement() { Drop(); }

StagedReplacement::StagedReplacement(StagedReplacement&& other) noexcept
    : operations_(other.operations_),
      target_(std::move(other.target_)),
      file_(std::move(other.file_)),
      read_(other.read_),
      device_(other.device_),
      size_(other.size_),
      waiting_(std::exchange(other.waiting_, false)) {}

StagedReplacement& StagedReplacement::operator=(StagedReplacement&& other) noexcept {
    if (this != &other) {
        Drop();
        operations_ = other.operations_;
        target_ = std::move(other.target_);
        file_ = std::move(other.file_);
        read_ = other.read_;
        device_ = other.device_;
        size_ = other.size_;
        waiting_ = std::exchange(other.waiting_, false);
    }
    return *this;
}

void StagedReplacement::Drop() {
    if (waiting_) {
        waiting_ = false;
        try {
            operations_->remove(file_);
        } catch (const std::exception&) {
            // The file stays beside its target under its temporary name; the target is untouched.
        }
    }
}

// Decided in the replace's turn, as ReplaceFile decides: the file read is checked last, so that nothing
// but the rename comes after the check.
WriteError StagedReplacement::Replace() {
    bool keep = false;
    WriteError result = WriteError::None;
    {
        const ReplaceTurn turn;
        if (read_ && CheckUnchanged(target_, *read_) != WriteError::None) {
            result = WriteError::FileChanged;
        } else {
            const bool targetExisted = Exists(target_);
            if (operations_->move(file_, target_)) {
                waiting_ = false;
                return WriteError::None;
            }
            keep = targetExisted && !Exists(target_);
            result = WriteError::ReplaceFailed;
        }
    }
    // A failing replace that left the target missing may have left the only copy of either content.
    if (keep) {
        waiting_ = false;
    }
    Drop();
    return result;
}

std::vector<WriteError> CommitReplacements(std::span<StagedReplacement> staged) {
    std::vector<WriteError> results(staged.size(), WriteError::None);
    // One sync for each file system; a file whose sync failed is not renamed.
    std::vector<std::pair<std::uint64_t, WriteError>> synced;
    std::vector<std::pair<const FileOperations*, std::filesystem::path>> folders;
    // Allocated before the first sync, so that once the work has begun nothing but a folder's name can
    // run out of memory.
    synced.reserve(staged.size());
    folders.reserve(staged.size());
    for (std::size_t index = 0; index < staged.size(); ++index) {
        StagedReplacement& file = staged[index];
        if (!file.waiting_ || !file.device_) {
            continue;
        }
        auto sync = std::find_if(synced.begin(), synced.end(), [&](const auto& done) { return done.first == *file.device_; });
        if (sync == synced.end()) {
            const WriteError outcome = Guarded([&] {
                return file.operations_->syncFileSystem(file.file_) ? WriteError::None : WriteError::WriteFailed;
            });
            sync = synced.insert(synced.end(), {*file.device_, outcome});
        }
        if (sync->second != WriteError::None) {
            results[index] = sync->second;
            file.Drop();
        }
    }
    for (std::size_t index = 0; index < staged.size(); ++index) {
        StagedReplacement& file = staged[index];
        if (results[index] != WriteError::None) {
            continue;
        }
        if (!file.waiting_) {
            results[index] = WriteError::ReplaceFailed;
            continue;
        }
        results[index] = Guarded([&] { return file.Replace(); });
        if (results[index] == WriteError::None && file.operations_->syncFolder) {
            try {
                std::pair<const FileOperations*, std::filesystem::path> folder{file.operations_,
                                                                               FolderOf(file.target_)};
                if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
                    folders.push_back(std::move(folder));
                }
            } catch (const std::bad_alloc&) {
                // The target names its new content; only the durability of its rename is left to the system.
            }
        }
        file.Drop();
    }
    // The targets already name their new content: a folder that cannot be synced undoes nothing.
    for (const auto& [operations, folder] : folders) {
        try {
            operations->syncFolder(folder);
        } catch (const std::exception&) {
        }
    }
    return results;
}

}  // namespace CompressedFile
