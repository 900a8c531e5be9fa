#pragma once
// Temporary directories and whole-file reads and writes for tests.

#include <cstddef>
#include <filesystem>
#include <span>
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

// The shared corpus of real assets; tests skip when it is absent.
std::filesystem::path CorpusDir();

}  // namespace fixture
