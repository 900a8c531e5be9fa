#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <system_error>

#include "compressed_file/file_operations.h"
#include "compressed_file/temporary_name.h"

namespace compressed_file {
namespace {

constexpr std::size_t kMaxWrite = 1u << 30;

HANDLE Handle(NativeFile file) { return reinterpret_cast<HANDLE>(file); }

// The new file's attributes do not matter: replacing a file keeps the replaced file's attributes and
// security descriptor.
std::optional<TemporaryFile> CreateBeside(const std::filesystem::path& target) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::filesystem::path path = TemporaryNameBeside(target);
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
                continue;
            }
            return std::nullopt;
        }
        return TemporaryFile{std::move(path), reinterpret_cast<NativeFile>(file)};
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

bool Close(NativeFile file) { return CloseHandle(Handle(file)) != 0; }

// ReplaceFileW swaps the content under the target's name in one step and keeps the target's
// attributes; a target that does not exist yet is simply the new file renamed.
bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Some implementations of ReplaceFileW refuse relative names, so both are made absolute first.
    std::error_code error;
    const std::filesystem::path absoluteFrom = std::filesystem::absolute(from, error);
    if (error) {
        return false;
    }
    const std::filesystem::path absoluteTo = std::filesystem::absolute(to, error);
    if (error) {
        return false;
    }
    if (GetFileAttributesW(absoluteTo.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return ReplaceFileW(absoluteTo.c_str(), absoluteFrom.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                            nullptr) != 0;
    }
    return MoveFileExW(absoluteFrom.c_str(), absoluteTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace

const FileOperations& SystemFileOperations() {
    static const FileOperations operations{CreateBeside, WriteAll, FlushToDisk, Close, RenameOver};
    return operations;
}

}  // namespace compressed_file

#endif
