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

namespace compressed_file {

// An open file as the operating system names it: a descriptor on POSIX, a HANDLE on Windows.
using NativeFile = std::intptr_t;

struct TemporaryFile {
    std::filesystem::path path;
    NativeFile file = 0;
};

struct FileOperations {
    // Creates a new, uniquely named, empty file open for writing in the directory of `target`, carrying
    // the target's permission bits when the target exists. Empty when no such file can be created.
    std::function<std::optional<TemporaryFile>(const std::filesystem::path& target)> createBeside;
    // Writes all of `bytes`, or reports false.
    std::function<bool(NativeFile file, std::span<const std::byte> bytes)> write;
    // Returns once everything written is on the storage device.
    std::function<bool(NativeFile file)> flush;
    std::function<bool(NativeFile file)> close;
    // Renames the closed file `from` over `to` in one step: `to` names its old or its new content, never
    // anything in between.
    std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)> replace;
};

// The real calls of the platform this is built for.
const FileOperations& SystemFileOperations();

// ReplaceWithGzip with its file steps taken from `operations`.
WriteError ReplaceWithGzip(const std::filesystem::path& target, std::span<const std::byte> content,
                           const FileOperations& operations);

}  // namespace compressed_file
