/*
 * Puts the file steps that a safe replacement needs onto POSIX calls and hands them out as one
 * table. A caller writes a new file with WriteAll, flushes it with FlushToDisk and moves it over
 * the target by RenameOver, or by MoveOver followed by a separate sync. Each step reports failure
 * as false, so the caller decides what to do with the new file.
 */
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
            // A signal that arrives before a byte is written is no failure: the same bytes are
            // tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write may take fewer bytes than asked, so only the part it took is dropped and the loop
        // sends the rest.
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

bool FlushToDisk(NativeFile file) { return fsync(Descriptor(file)) == 0; }

bool Close(NativeFile file) { return ::close(Descriptor(file)) == 0; }

// Renames relative to opened directories. It syncs nothing, unlike RenameOver, so the new name may
// be lost in a crash until the folder or the file system is synced.
bool MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    const DirectoryEntry source(from);
    const DirectoryEntry destination(to);
    return source.IsOpen() && destination.IsOpen() &&
           renameat(source.Directory(), source.Name(), destination.Directory(), destination.Name()) == 0;
}

bool SyncFolder(const std::filesystem::path& folder) {
    const int directoryDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryDescriptor < 0) {
        return false;
    }
    const bool synced = fsync(directoryDescriptor) == 0;
    ::close(directoryDescriptor);
    return synced;
}

bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!MoveOver(from, to)) {
        return false;
    }
    // Make the rename itself durable. The target already names the complete new content, so a
    // directory that cannot be synced does not undo the replacement.
    SyncFolder(DirectoryOf(to));
    return true;
}

// Any descriptor on the file system serves syncfs: the file's folder, or else the file itself, which a
// folder without read permission leaves.
bool SyncFileSystem(const std::filesystem::path& file) {
    int descriptor = open(DirectoryOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The second turn serves a file that may be written but not read. Once a descriptor is open,
    // the remaining turns do nothing.
    for (const int access : {O_RDONLY, O_WRONLY}) {
        if (descriptor < 0) {
            descriptor = open(file.c_str(), access | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        }
    }
    if (descriptor < 0) {
        return false;
    }
    const bool synced = syncfs(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

}  // namespace

const FileOperations& SystemFileOperations() {
    // The table is filled by position. RenameOver and MoveOver have the same signature, so the
    // compiler would not notice them swapped.
    static const FileOperations operations{CreateNewFileBeside, WriteAll,      FlushToDisk,    PersistNewFile,
                                           Close,               RenameOver,    RemoveNewFile,  SyncFileSystem,
                                           MoveOver,            SyncFolder};
    return operations;
}

}  // namespace CompressedFile

#endif
