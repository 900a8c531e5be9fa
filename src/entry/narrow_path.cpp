#include "entry/narrow_path.h"

#include <cstring>
#include <string>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <locale.h>
#endif

namespace Entry {

#if defined(_WIN32)

namespace {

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
    if (length > static_cast<std::size_t>(INT32_MAX)) {
        return {};
    }
    const UINT codePage = FileSystemCodePage();
    const int wideLength = MultiByteToWideChar(codePage, 0, narrow, static_cast<int>(length), nullptr, 0);
    if (wideLength <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(codePage, 0, narrow, static_cast<int>(length), wide.data(), wideLength);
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
