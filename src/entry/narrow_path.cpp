#include "entry/narrow_path.h"

#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <locale.h>

#include <optional>
#endif

namespace Entry {

#if defined(_WIN32)

namespace {

// The code page the C runtime's file functions read narrow names in.
UINT FileSystemCodePage() {
    if (___lc_codepage_func() == CP_UTF8) {
        return CP_UTF8;
    }
    return AreFileApisANSI() ? CP_ACP : CP_OEMCP;
}

// The bytes read as characters of `codePage`. Nothing when a byte sequence is no character there: it
// must not be replaced by some other character and so reach a different file.
std::optional<std::wstring> Widen(std::string_view narrow, UINT codePage) {
    const int narrowLength = static_cast<int>(narrow.size());
    const int wideLength = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, narrow.data(), narrowLength, nullptr, 0);
    if (wideLength <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, narrow.data(), narrowLength, wide.data(), wideLength) !=
        wideLength) {
        return std::nullopt;
    }
    return wide;
}

bool IsAscii(std::string_view narrow) {
    for (const char byte : narrow) {
        if (static_cast<unsigned char>(byte) > 0x7F) {
            return false;
        }
    }
    return true;
}

bool Exists(const std::wstring& name) { return GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Two names of one file (a hard link, a short name, letters that differ only in case) share its
// volume and its index on that volume.
struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::wstring& name) {
    // No access rights are asked for, so no lock or permission of the file is in the way; backup
    // semantics let a directory be opened too.
    const HANDLE file = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    if (!known) {
        return std::nullopt;
    }
    return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

// False also when either file cannot be told apart from the other.
bool SameFile(const std::wstring& name, const std::wstring& otherName) {
    const std::optional<FileIdentity> identity = IdentityOf(name);
    return identity && identity == IdentityOf(otherName);
}

}  // namespace

std::filesystem::path PathFromNarrow(const char* narrow) {
    if (narrow == nullptr || *narrow == '\0') {
        return {};
    }
    const std::size_t length = std::strlen(narrow);
    if (length > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return {};
    }
    const std::string_view bytes(narrow, length);
    const UINT codePage = FileSystemCodePage();
    std::optional<std::wstring> codePageReading = Widen(bytes, codePage);
    if (codePage == CP_UTF8 || IsAscii(bytes)) {
        return codePageReading ? std::filesystem::path(std::move(*codePageReading)) : std::filesystem::path();
    }
    // Many hosts pass UTF-8 whatever the code page, so bytes that are UTF-8 are read both ways and the
    // reading that names an existing file wins. When both name files and they differ, nothing tells
    // which one the host meant.
    std::optional<std::wstring> utf8Reading = Widen(bytes, CP_UTF8);
    if (utf8Reading && utf8Reading != codePageReading && Exists(*utf8Reading)) {
        if (codePageReading && Exists(*codePageReading) && !SameFile(*utf8Reading, *codePageReading)) {
            return {};
        }
        return std::filesystem::path(std::move(*utf8Reading));
    }
    return codePageReading ? std::filesystem::path(std::move(*codePageReading)) : std::filesystem::path();
}

#else

std::filesystem::path PathFromNarrow(const char* narrow) {
    if (narrow == nullptr) {
        return {};
    }
    return std::filesystem::path(std::string(narrow, std::strlen(narrow)));
}

#endif

}  // namespace Entry
