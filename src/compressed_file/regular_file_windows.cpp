#ifdef _WIN32

#include <windows.h>

#include <algorithm>

#include "compressed_file/link_target.h"
#include "compressed_file/regular_file.h"
#include "compressed_file/resolved_path.h"
#include "compressed_file/replace_turns.h"

namespace CompressedFile {
namespace {

// 1 GiB a call: ReadFile takes a 32-bit count, and a larger request gains nothing.
constexpr std::size_t kMaxRead = std::size_t{1} << 30;

HANDLE Handle(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }

bool IsDirectory(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

RegularFile::RegularFile(const std::filesystem::path& path) {
    const OpenTurn turn;
    // Sharing every access leaves other programs free to write, rename or delete the file meanwhile,
    // as they would be if it were not open.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_TOO_MANY_OPEN_FILES) {
            openError_ = ReadError::TooManyOpenFiles;
            return;
        }
        // Opening a directory needs backup semantics, which are not asked for: it fails here and is
        // told apart by its attributes.
        if (IsDirectory(path)) {
            openError_ = ReadError::NotRegularFile;
        }
        return;
    }
    // Pipes, consoles and other devices are not disk files; nor is a directory, however opened.
    BY_HANDLE_FILE_INFORMATION information{};
    const auto native = reinterpret_cast<std::intptr_t>(file);
    std::optional<FileIdentity> identity;
    if (GetFileType(file) != FILE_TYPE_DISK) {
        openError_ = ReadError::NotRegularFile;
    } else if (!GetFileInformationByHandle(file, &information) || !(identity = IdentityOfOpenFile(native))) {
        openError_ = ReadError::CannotOpen;
    } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        openError_ = ReadError::NotRegularFile;
    } else {
        native_ = native;
        // Where the system cannot name the open file (some network and virtual volumes), the end of
        // the path's chain of links is the best name left of it.
        std::optional<std::filesystem::path> resolved = ResolvedPathOfOpenFile(native);
        if (!resolved) {
            resolved = ResolveLinkTarget(path);
        }
        source_ = {resolved.value_or(path), *identity};
        openError_ = ReadError::None;
        return;
    }
    CloseHandle(file);
}

RegularFile::~RegularFile() {
    if (openError_ == ReadError::None) {
        CloseHandle(Handle(native_));
    }
}

std::optional<std::size_t> RegularFile::Read(std::span<std::byte> buffer) {
    const DWORD request = static_cast<DWORD>(std::min(buffer.size(), kMaxRead));
    DWORD count = 0;
    // Qualified: the unqualified name is this library's own ReadFile.
    if (!::ReadFile(Handle(native_), buffer.data(), request, &count, nullptr)) {
        return std::nullopt;
    }
    return count;
}

}  // namespace CompressedFile

#endif
