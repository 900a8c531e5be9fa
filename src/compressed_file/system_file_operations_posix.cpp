#ifndef _WIN32

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "compressed_file/directory_entry_posix.h"
#include "compressed_file/file_operations.h"
#include "compressed_file/new_file_posix.h"

namespace CompressedFile {
namespace {

int Descriptor(NativeFile file) { return static_cast<int>(file); }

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
    const DirectoryEntry source(from);
    const DirectoryEntry destination(to);
    if (!source.IsOpen() || !destination.IsOpen() ||
        renameat(source.Directory(), source.Name(), destination.Directory(), destination.Name()) != 0) {
        return false;
    }
    // Make the rename itself durable. The target already names the complete new content, so a
    // directory that cannot be synced does not undo the replacement.
    const int directoryDescriptor = open(DirectoryOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryDescriptor >= 0) {
        fsync(directoryDescriptor);
        ::close(directoryDescriptor);
    }
    return true;
}

}  // namespace

const FileOperations& SystemFileOperations() {
    static const FileOperations operations{CreateNewFileBeside, WriteAll, FlushToDisk,
                                           PersistNewFile, Close, RenameOver, RemoveNewFile};
    return operations;
}

}  // namespace CompressedFile

#endif
