#ifdef _WIN32

#include <windows.h>

#include <string>

#include "compressed_file/resolved_path.h"

namespace CompressedFile {

std::optional<std::filesystem::path> ResolvedPathOfOpenFile(std::intptr_t file) {
    const HANDLE handle = reinterpret_cast<HANDLE>(file);
    DWORD size = GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    while (size != 0) {
        std::wstring resolved(size, L'\0');
        const DWORD length =
            GetFinalPathNameByHandleW(handle, resolved.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            break;
        }
        // A length of at least the buffer's is the size needed, the file having been renamed meanwhile.
        if (length < size) {
            resolved.resize(length);
            return std::filesystem::path(std::move(resolved));
        }
        size = length;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> ResolvedPath(const std::filesystem::path& path) {
    // Only attributes are read, and every kind of sharing is granted, so that opening the file to ask
    // for its path disturbs no other program using it.
    const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> resolved = ResolvedPathOfOpenFile(reinterpret_cast<std::intptr_t>(file));
    CloseHandle(file);
    return resolved;
}

}  // namespace CompressedFile

#endif
