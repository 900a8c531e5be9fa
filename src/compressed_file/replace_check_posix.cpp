#ifndef _WIN32

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "compressed_file/directory_entry_posix.h"
#include "compressed_file/replace_check.h"

namespace CompressedFile {
namespace {

// Whether `path` carries an attribute under which none of its names may be removed or replaced, which
// even the superuser cannot override. A file system without such attributes has none to carry.
bool RefusesRemoval(const std::filesystem::path& path, int openFlags) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | openFlags);
    if (descriptor < 0) {
        return false;
    }
    int flags = 0;
    const bool known = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    close(descriptor);
    return known && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

}  // namespace

WriteError CheckReplaceable(const std::filesystem::path& target) {
    struct stat status {};
    const bool exists = stat(target.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) {
        return WriteError::CannotOpen;
    }
    if (exists) {
        if (!S_ISREG(status.st_mode)) {
            return WriteError::CannotOpen;
        }
        // access() lets the superuser write anything, so a file without a single write bit counts as
        // read-only on its own.
        const bool hasWriteBit = (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
        if (!hasWriteBit || access(target.c_str(), W_OK) != 0 || RefusesRemoval(target, 0)) {
            return WriteError::CannotOpen;
        }
    }
    // In an append-only directory the new file would be created and linked, and then neither renamed
    // over the target nor removed again.
    if (RefusesRemoval(DirectoryOf(target), O_DIRECTORY)) {
        return WriteError::CannotOpen;
    }
    return WriteError::None;
}

}  // namespace CompressedFile

#endif
