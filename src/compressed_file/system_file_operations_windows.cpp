#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "compressed_file/backup_replace.h"
#include "compressed_file/file_operations.h"
#include "compressed_file/temporary_name.h"

namespace CompressedFile {
namespace {

// 1 GiB a call: WriteFile takes a 32-bit count, and a larger request gains nothing.
constexpr std::size_t kMaxWrite = 1u << 30;

HANDLE Handle(NativeFile file) { return reinterpret_cast<HANDLE>(file); }

// A file marked for deletion goes when its last handle closes, also the handle of a killed process.
bool SetDeleteOnClose(HANDLE file, bool deleteOnClose) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleteOnClose ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// The new file is marked for deletion as soon as it exists, so nothing of it outlives a killed
// process until PersistNewFile lifts the mark just before the close; ReplaceFileW needs a closed
// replacement, so the flag FILE_FLAG_DELETE_ON_CLOSE, which cannot be lifted, does not serve. A file
// system that cannot mark the file gets it persistent from the start. Its attributes do not matter:
// replacing a file keeps the replaced file's attributes and security descriptor.
std::optional<NewFile> CreateBeside(const std::filesystem::path& target) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::filesystem::path path = TemporaryNameBeside(target);
        const HANDLE file =
            CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
                continue;
            }
            return std::nullopt;
        }
        const bool deletedOnClose = SetDeleteOnClose(file, true);
        return NewFile{reinterpret_cast<NativeFile>(file), std::move(path), !deletedOnClose};
    }
    return std::nullopt;
}

bool WriteAll(NativeFile file, std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        const DWORD request = static_cast<DWORD>(std::min(bytes.size(), kMaxWrite));
        DWORD written = 0;
        if (!WriteFile(Handle(file), bytes.data(), request, &written, nullptr) || written == 0) {
            return false;
        }
        bytes = bytes.subspan(written);
    }
    return true;
}

bool FlushToDisk(NativeFile file) { return FlushFileBuffers(Handle(file)) != 0; }

bool PersistNewFile(NewFile& file, const std::filesystem::path&) {
    if (!file.persistent && !SetDeleteOnClose(Handle(file.file), false)) {
        return false;
    }
    file.persistent = true;
    return true;
}

bool Close(NativeFile file) { return CloseHandle(Handle(file)) != 0; }

std::uint32_t ReplaceFileStep(const std::filesystem::path& target, const std::filesystem::path& replacement,
                              const std::filesystem::path& backup) {
    if (ReplaceFileW(target.c_str(), replacement.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
        return ERROR_SUCCESS;
    }
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
}

bool MoveStep(const std::filesystem::path& from, const std::filesystem::path& to) {
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool RemoveStep(const std::filesystem::path& file) { return DeleteFileW(file.c_str()) != 0; }

bool ExistsStep(const std::filesystem::path& file) {
    return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The name resolved against the current directory as the system resolves it. MinGW's
// std::filesystem::absolute does not serve: it takes \\?\, \\.\ and UNC names for relative ones and
// puts the current drive before them.
std::optional<std::filesystem::path> FullPath(const std::filesystem::path& path) {
    DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    while (size != 0) {
        std::wstring full(size, L'\0');
        const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
        if (length == 0) {
            break;
        }
        // A length of at least the buffer's is the size needed, the current directory having grown.
        if (length < size) {
            full.resize(length);
            return std::filesystem::path(std::move(full));
        }
        size = length;
    }
    return std::nullopt;
}

// ReplaceFileW swaps the content under the target's name and keeps the target's attributes; the old
// content stays under a backup name until the new one is in place.
bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Some implementations of ReplaceFileW refuse relative names, so both are made absolute first.
    const std::optional<std::filesystem::path> fullFrom = FullPath(from);
    const std::optional<std::filesystem::path> fullTo = FullPath(to);
    if (!fullFrom || !fullTo) {
        return false;
    }
    static const BackupReplaceSteps steps{ReplaceFileStep, MoveStep, RemoveStep, ExistsStep};
    return ReplaceThroughBackup(*fullFrom, *fullTo, steps);
}

}  // namespace

const FileOperations& SystemFileOperations() {
    // No call syncs a volume without administrator rights, so each new file is flushed on its own; a
    // replace is written through to the disk before it returns, so folders need no sync.
    static const FileOperations operations{CreateBeside, WriteAll,   FlushToDisk, PersistNewFile, Close,
                                           RenameOver,   RemoveStep, {},          RenameOver,     {}};
    return operations;
}

}  // namespace CompressedFile

#endif
