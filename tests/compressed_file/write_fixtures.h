#pragma once
// The ways of writing the new file that the write tests run through.

#include <filesystem>
#include <string>
#include <vector>

#include "compressed_file/file_operations.h"

namespace compressed_file_test {

struct Writer {
    std::string name;
    CompressedFile::FileOperations operations;
};

#ifndef _WIN32
// The system's operations with the named new file they fall back to where the file system refuses
// unnamed ones.
CompressedFile::FileOperations NamedFileOperations();
#endif

// The system's operations and, on POSIX, the same with the named new file they fall back to where the
// file system refuses unnamed ones.
std::vector<Writer> Writers();

// Whether the file system of `directory` can hold a file that is in no directory until it is given a
// name (POSIX: O_TMPFILE; Windows' delete-on-close disposition is taken as given). Asked of the system
// directly, so that a writer that stopped using such files fails the tests instead of skipping them.
bool FileSystemHasUnnamedFiles(const std::filesystem::path& directory);

}  // namespace compressed_file_test
