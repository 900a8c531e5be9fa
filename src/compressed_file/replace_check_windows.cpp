#ifdef _WIN32

#include <windows.h>

#include "compressed_file/replace_check.h"
#include "compressed_file/replace_turns.h"

namespace CompressedFile {

WriteError CheckReplaceable(const std::filesystem::path& target) {
    const OpenTurn turn;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return GetLastError() == ERROR_FILE_NOT_FOUND ? WriteError::None : WriteError::CannotOpen;
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        return WriteError::CannotOpen;
    }
    // Access rights and other processes' locks show only when the file is opened; opening it for
    // writing without truncating leaves its content as it is.
    const HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return WriteError::CannotOpen;
    }
    CloseHandle(file);
    return WriteError::None;
}

}  // namespace CompressedFile

#endif
