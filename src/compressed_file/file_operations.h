#pragma once
// The operating-system steps of replacing a file, gathered in one table so that tests can make any
// single step fail.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "compressed_file/gzip_file_writer.h"

namespace CompressedFile {

// An open file as the operating system names it: a descriptor on POSIX, a HANDLE on Windows.
using NativeFile = std::intptr_t;

// The new file while it is written beside the target.
struct NewFile {
    NativeFile file = 0;
    // Its name in the target's directory; empty while it has none.
    std::filesystem::path path;
    // True once closing the file, or the death of the process, would leave it in the directory under
    // `path`. While false, nothing of it can outlive the process.
    bool persistent = false;
};

struct FileOperations {
    // Creates a new, empty file open for writing in the directory of `target`, carrying the target's
    // permission bits (and, where the process may, its owner and group) when the target exists. Where
    // the system allows, the file is not persistent until `persist`. Empty when no file can be created.
    std::function<std::optional<NewFile>(const std::filesystem::path& target)> createBeside;
    // Writes all of `bytes`, or reports false.
    std::function<bool(NativeFile file, std::span<const std::byte> bytes)> write;
    // Returns once everything written is on the storage device.
    std::function<bool(NativeFile file)> flush;
    // Makes the written file persistent under a unique name beside `target` (setting its `path` where it
    // has none yet), so that it survives `close`. Done last before closing: from here until `replace`
    // has returned, a killed process leaves the file behind.
    std::function<bool(NewFile& file, const std::filesystem::path& target)> persist;
    std::function<bool(NativeFile file)> close;
    // Puts the closed file `from` under the name `to`: `to` names its old or its new content, never
    // anything in between. True when `to` names the new content. On false, `from` is left to the caller
    // and `to` holds its old content, or, should a system step fail midway, is missing while its old
    // content survives beside it.
    std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)> replace;
    // Removes the name of a closed new file that did not replace its target.
    std::function<bool(const std::filesystem::path& file)> remove;

    // The steps of replacing many files together (see StagedReplacement).
    // Returns once everything written to the file system holding the closed, named file `file` is on
    // the storage device, so that one call makes every new file there durable. Empty where the system
    // has no such call: each new file is then flushed on its own.
    std::function<bool(const std::filesystem::path& file)> syncFileSystem;
    // `replace` without making the rename itself durable, which syncFolder does once for many renames.
    std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)> move;
    // Makes the renames into `folder` durable. Empty where a rename is durable once it has returned.
    std::function<bool(const std::filesystem::path& folder)> syncFolder;
};

// The real calls of the platform this is built for.
const FileOperations& SystemFileOperations();

// ReplaceWithGzip with its file steps taken from `operations`.
WriteError ReplaceWithGzip(const std::filesystem::path& target, std::span<const std::byte> content,
                           const FileOperations& operations);
WriteError ReplaceWithGzip(const FileSource& source, std::span<const std::byte> content,
                           const FileOperations& operations);

}  // namespace CompressedFile
