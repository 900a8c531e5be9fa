#ifndef _WIN32

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "compressed_file/replace_check.h"

namespace compressed_file {

WriteError CheckReplaceable(const std::filesystem::path& target) {
    struct stat status {};
    if (stat(target.c_str(), &status) != 0) {
        return errno == ENOENT ? WriteError::None : WriteError::CannotOpen;
    }
    if (!S_ISREG(status.st_mode)) {
        return WriteError::CannotOpen;
    }
    // access() lets the superuser write anything, so a file without a single write bit counts as
    // read-only on its own.
    const bool hasWriteBit = (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (!hasWriteBit || access(target.c_str(), W_OK) != 0) {
        return WriteError::CannotOpen;
    }
    return WriteError::None;
}

}  // namespace compressed_file

#endif
