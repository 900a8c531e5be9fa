#ifdef _WIN32

#include <windows.h>

#include "compressed_file/file_identity.h"

namespace CompressedFile {
namespace {

std::uint64_t Joined(DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; }

std::optional<FileIdentity> IdentityOfHandle(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) {
        return std::nullopt;
    }
    return FileIdentity{information.dwVolumeSerialNumber, Joined(information.nFileIndexHigh, information.nFileIndexLow),
                        Joined(information.nFileSizeHigh, information.nFileSizeLow),
                        static_cast<std::int64_t>(Joined(information.ftLastWriteTime.dwHighDateTime,
                                                         information.ftLastWriteTime.dwLowDateTime))};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    // No access is asked for, only attributes are read: the open neither waits on nor disturbs another
    // process's use of the file. A link or junction is opened as itself, not followed.
    const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    const std::optional<FileIdentity> identity = IdentityOfHandle(file);
    CloseHandle(file);
    return identity;
}

std::optional<FileIdentity> IdentityOfOpenFile(std::intptr_t file) {
    return IdentityOfHandle(reinterpret_cast<HANDLE>(file));
}

}  // namespace CompressedFile

#endif
