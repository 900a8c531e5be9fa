#pragma once
// Temporary directories and whole-file reads and writes for tests.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fixture {

// A unique directory under the system temporary directory, removed with its contents on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const;
    std::filesystem::path File(std::string_view name) const;

private:
    std::filesystem::path path_;
};

// Fails the current test (and returns nothing) when the file cannot be read.
std::vector<std::byte> ReadFileBytes(const std::filesystem::path& file);
// Fails the current test when the file cannot be written.
void WriteFileBytes(const std::filesystem::path& file, std::span<const std::byte> bytes);

// The names of the entries of `directory`, sorted. Fails the current test when it cannot be listed.
std::vector<std::string> EntryNames(const std::filesystem::path& directory);

// Everything under a directory, to compare before and after an operation: each entry's path relative
// to the directory, with its kind, a link's target, a file's permission bits and bytes. Fails the
// current test when a directory in it cannot be listed.
struct TreeEntry {
    std::string path;
    std::filesystem::file_type type;
    std::string linkTarget;
    std::filesystem::perms permissions;
    std::vector<std::byte> bytes;
    bool operator==(const TreeEntry&) const = default;
};
std::vector<TreeEntry> Snapshot(const std::filesystem::path& directory);
// For failure messages.
std::string Describe(const std::vector<TreeEntry>& tree);

}  // namespace fixture
