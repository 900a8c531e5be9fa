#ifndef _WIN32

#include "compressed_file/new_file_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "compressed_file/directory_entry_posix.h"
#include "compressed_file/temporary_name.h"

namespace CompressedFile {
namespace {

// linkat reaches an unnamed file through its entry here, which needs no privilege.
constexpr const char* kOwnDescriptors = "/proc/self/fd";

std::optional<struct stat> StatusOf(const std::filesystem::path& target) {
    struct stat status {};
    if (stat(target.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return status;
}

// A new target gets the permissions of any newly created file (0666 less the umask); an existing one
// keeps its own, set on the new file before anything is written to it.
mode_t CreationMode(const std::optional<struct stat>& target) { return target ? S_IRUSR | S_IWUSR : 0666; }

// Only a privileged process may give a file away (EPERM), and a user namespace may have no number for
// the target's owner (EINVAL); the new file then keeps what the process may: the target's group alone
// when the process belongs to it, else the process's own owner and group. A file system without owners
// answers ENOSYS, and its files have the owner they are given anyway.
bool TakeOwnerAndGroup(int descriptor, const struct stat& target) {
    if (fchown(descriptor, target.st_uid, target.st_gid) == 0) {
        return true;
    }
    if (errno == EPERM) {
        return fchown(descriptor, static_cast<uid_t>(-1), target.st_gid) == 0 || errno == EPERM ||
               errno == EINVAL || errno == ENOSYS;
    }
    return errno == EINVAL || errno == ENOSYS;
}

// The owner goes first: changing it clears the set-user-ID and set-group-ID bits the mode may carry.
bool TakeTargetAttributes(int descriptor, const struct stat& target) {
    return TakeOwnerAndGroup(descriptor, target) && fchmod(descriptor, target.st_mode & 07777) == 0;
}

// Gives an open new file the target's attributes; on failure closes it and removes its name, if any.
std::optional<NewFile> Prepared(int descriptor, std::filesystem::path path, const std::optional<struct stat>& target) {
    if (target && !TakeTargetAttributes(descriptor, *target)) {
        close(descriptor);
        if (!path.empty()) {
            RemoveNewFile(path);
        }
        return std::nullopt;
    }
    const bool named = !path.empty();
    return NewFile{descriptor, std::move(path), named};
}

std::optional<NewFile> CreateNamed(const std::filesystem::path& target, const std::optional<struct stat>& status) {
    const DirectoryEntry directory(target);
    if (!directory.IsOpen()) {
        return std::nullopt;
    }
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::filesystem::path path = TemporaryNameBeside(target);
        const int descriptor = openat(directory.Directory(), path.filename().c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, CreationMode(status));
        if (descriptor >= 0) {
            return Prepared(descriptor, std::move(path), status);
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The answers of kernels and file systems without unnamed files: EISDIR from kernels that take
// O_TMPFILE for O_DIRECTORY, EOPNOTSUPP from file systems that lack it, EINVAL from some others.
bool RefusesUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

std::optional<NewFile> CreateNewFileBeside(const std::filesystem::path& target) {
    const std::optional<struct stat> status = StatusOf(target);
    // Without its descriptor directory an unnamed file could never be linked, so it is not made.
    if (access(kOwnDescriptors, X_OK) == 0) {
        const int descriptor =
            open(DirectoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, CreationMode(status));
        if (descriptor >= 0) {
            return Prepared(descriptor, {}, status);
        }
        if (!RefusesUnnamedFiles(errno)) {
            return std::nullopt;
        }
    }
    return CreateNamed(target, status);
}

std::optional<NewFile> CreateNamedFileBeside(const std::filesystem::path& target) {
    return CreateNamed(target, StatusOf(target));
}

bool PersistNewFile(NewFile& file, const std::filesystem::path& target) {
    if (file.persistent) {
        return true;
    }
    const std::string descriptorEntry = std::string(kOwnDescriptors) + "/" + std::to_string(file.file);
    const DirectoryEntry directory(target);
    if (!directory.IsOpen()) {
        return false;
    }
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::filesystem::path path = TemporaryNameBeside(target);
        if (linkat(AT_FDCWD, descriptorEntry.c_str(), directory.Directory(), path.filename().c_str(),
                   AT_SYMLINK_FOLLOW) == 0) {
            file.path = std::move(path);
            file.persistent = true;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool RemoveNewFile(const std::filesystem::path& file) {
    const DirectoryEntry directory(file);
    return directory.IsOpen() && unlinkat(directory.Directory(), directory.Name(), 0) == 0;
}

}  // namespace CompressedFile

#endif
