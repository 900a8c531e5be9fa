#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "compressed_file/file_operations.h"
#include "compressed_file/temporary_name.h"

namespace compressed_file {
namespace {

int Descriptor(NativeFile file) { return static_cast<int>(file); }

std::optional<TemporaryFile> CreateBeside(const std::filesystem::path& target) {
    struct stat targetStatus {};
    const bool targetExists = stat(target.c_str(), &targetStatus) == 0;
    // A new target gets the permissions of any newly created file (0666 less the umask); an existing
    // one keeps its own, set on the new file before anything is written to it.
    const mode_t createMode = targetExists ? S_IRUSR | S_IWUSR : 0666;
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::filesystem::path path = TemporaryNameBeside(target);
        const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (descriptor < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return std::nullopt;
        }
        if (targetExists && fchmod(descriptor, targetStatus.st_mode & 07777) != 0) {
            close(descriptor);
            unlink(path.c_str());
            return std::nullopt;
        }
        return TemporaryFile{std::move(path), descriptor};
    }
    return std::nullopt;
}

bool WriteAll(NativeFile file, std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(Descriptor(file), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

bool FlushToDisk(NativeFile file) { return fsync(Descriptor(file)) == 0; }

bool Close(NativeFile file) { return ::close(Descriptor(file)) == 0; }

bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (rename(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    // Make the rename itself durable. The target already names the complete new content, so a
    // directory that cannot be synced does not undo the replacement.
    const std::filesystem::path directory = to.parent_path().empty() ? "." : to.parent_path();
    const int directoryDescriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryDescriptor >= 0) {
        fsync(directoryDescriptor);
        ::close(directoryDescriptor);
    }
    return true;
}

}  // namespace

const FileOperations& SystemFileOperations() {
    static const FileOperations operations{CreateBeside, WriteAll, FlushToDisk, Close, RenameOver};
    return operations;
}

}  // namespace compressed_file

#endif
