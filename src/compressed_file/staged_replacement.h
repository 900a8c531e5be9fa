#pragma once
// Replacing many files at the cost of few syncs: each new file is written and named beside its target
// (staged), the staged files are made durable together, and only then is each renamed over its target.
// Every target still names its old content or the whole new one, and is renamed only once the new
// bytes are on the storage device.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "compressed_file/file_identity.h"
#include "compressed_file/file_operations.h"
#include "compressed_file/gzip_file_writer.h"

namespace CompressedFile {

// A complete new file under a temporary name beside its target, closed, waiting to replace it. Until
// it is committed a killed process leaves it there as `.clipwright-<16 hex digits>.tmp`; a staged file
// that is dropped uncommitted is removed. Move-only.
class StagedReplacement {
public:
    StagedReplacement(const FileOperations& operations, std::filesystem::path target, std::filesystem::path file,
                      std::optional<FileIdentity> read, std::optional<std::uint64_t> device, std::uintmax_t size);
    ~StagedReplacement();
    StagedReplacement(StagedReplacement&& other) noexcept;
    StagedReplacement& operator=(StagedReplacement&& other) noexcept;
    StagedReplacement(const StagedReplacement&) = delete;
    StagedReplacement& operator=(const StagedReplacement&) = delete;

    // The file it replaces, its links resolved.
    const std::filesystem::path& Target() const { return target_; }
    // The new file's temporary name.
    const std::filesystem::path& File() const { return file_; }
    // The file system it is on, which one sync makes durable for every file staged there; empty when
    // the file was flushed as it was staged.
    std::optional<std::uint64_t> Device() const { return device_; }
    // The new file's length.
    std::uintmax_t Size() const { return size_; }

private:
    friend std::vector<WriteError> CommitReplacements(std::span<StagedReplacement> staged);

    // Puts the new file in the target's place once its bytes are durable; on failure removes it,
    // unless the failing replace left the target missing, when it may be the only copy of either.
    WriteError Replace();
    // Removes the new file if it is still waiting.
    void Drop();

    const FileOperations* operations_;
    std::filesystem::path target_;
    std::filesystem::path file_;
    std::optional<FileIdentity> read_;  // in place: what the target must still be when it is replaced
    std::optional<std::uint64_t> device_;
    std::uintmax_t size_ = 0;
    bool waiting_ = true;  // the new file is still under its temporary name and ours to remove
};

// A stage's result: the staged file, or why there is none (the target then untouched, no new file left).
struct [[nodiscard]] Staging {
    WriteError error = WriteError::None;
    std::optional<StagedReplacement> staged;
};

// Writes `content` as ReplaceFile would, into a new file beside `target` (links followed), and names
// it, without syncing it or touching the target. Where `operations` can sync a whole file system the
// file is left to CommitReplacements to sync; otherwise it is flushed here, on the caller's thread.
Staging StageFile(const std::filesystem::path& target, std::span<const std::byte> content,
                  const FileOperations& operations);

// The same over the file a read took its bytes from: committed only while the path still names that
// file, unchanged (see ReplaceReadFile).
Staging StageReadFile(const FileSource& source, std::span<const std::byte> content,
                      const FileOperations& operations);

// One gzip member of `content`, exactly as ReplaceWithGzip writes it, staged over `target` or over the
// file read.
Staging StageGzip(const std::filesystem::path& target, std::span<const std::byte> content,
                  const FileOperations& operations);
Staging StageGzip(const FileSource& source, std::span<const std::byte> content, const FileOperations& operations);

// Puts every staged file in its target's place: first one sync of each file system they are on, then,
// file by file, the check that a file read is unchanged (FileChanged otherwise) and the rename, then
// one sync of each folder renamed into. One result per staged file, in order; a file whose sync or
// rename fails keeps its target as it was and its new file is removed, and the others go on. Every
// staged file is done with afterwards. Only std::bad_alloc, before any file is synced or renamed,
// ends it early (the staged files are then left to their owners to drop).
std::vector<WriteError> CommitReplacements(std::span<StagedReplacement> staged);

}  // namespace CompressedFile
