#include "entry/narrow_path.h"

#include <cstring>
#include <limits>
#include <string>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <locale.h>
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

}  // namespace

std::filesystem::path PathFromNarrow(const char* narrow) {
    if (narrow == nullptr || *narrow == '\0') {
        return {};
    }
    const std::size_t length = std::strlen(narrow);
    if (length > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return {};
    }
    const UINT codePage = FileSystemCodePage();
    const int narrowLength = static_cast<int>(length);
    // A byte sequence the code page does not define names no file; it must not be replaced by some
    // other character and so reach a different file.
    const int wideLength = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, narrow, narrowLength, nullptr, 0);
    if (wideLength <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, narrow, narrowLength, wide.data(), wideLength) != wideLength) {
        return {};
    }
    return std::filesystem::path(std::move(wide));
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
