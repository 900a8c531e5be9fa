/*
 * Keeps a directory open by descriptor next to the file's bare name, the pair that calls such as
 * openat take.
 */
#ifndef _WIN32

#include "compressed_file/directory_entry_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace CompressedFile {

std::filesystem::path DirectoryOf(const std::filesystem::path& target) {
    // A bare "clip.glb" has an empty parent, which open would refuse, so "." stands in.
    return target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
}

DirectoryEntry::DirectoryEntry(const std::filesystem::path& path) : name_(path.filename().string()) {
    // The name is copied before this open, so a failed allocation there leaves no descriptor
    // behind.
    directory_ = open(DirectoryOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

DirectoryEntry::~DirectoryEntry() {
    if (directory_ >= 0) {
        // The caller's errno outlives the clean-up.
        const int error = errno;
        close(directory_);
        errno = error;
    }
}

}  // namespace CompressedFile

#endif
