#pragma once
// A name in an open directory. Calls made relative to the directory reach a name beside a file whose
// own path is already near the system's limit (PATH_MAX), where the full path of the name is not legal.

#include <filesystem>
#include <string>

namespace CompressedFile {

// The directory a file named `target` is in: its parent, or the working directory for a bare name.
[[nodiscard]] std::filesystem::path DirectoryOf(const std::filesystem::path& target);

class DirectoryEntry {
public:
    // Opens the directory of `path` (for lookups only, so a directory without read permission serves).
    explicit DirectoryEntry(const std::filesystem::path& path);
    ~DirectoryEntry();
    DirectoryEntry(const DirectoryEntry&) = delete;
    DirectoryEntry& operator=(const DirectoryEntry&) = delete;

    // False when the directory could not be opened; errno then tells why.
    bool IsOpen() const { return directory_ >= 0; }
    int Directory() const { return directory_; }
    const char* Name() const { return name_.c_str(); }

private:
    int directory_ = -1;
    std::string name_;
};

}  // namespace CompressedFile
