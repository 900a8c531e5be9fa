#include "code_pages.h"

#include <array>
#include <limits>

namespace windows_host {
namespace {

// Letters from the Latin, Greek, Cyrillic and Japanese ranges, so that every common ANSI and OEM code
// page holds some of them. Those beyond U+00FF come first: their bytes in a single-byte code page are
// never their code point, so a conversion that ignores the code page cannot reach their file by chance.
constexpr std::array<std::wstring_view, 8> kLetters = {L"\u0160", L"\u0153", L"\u03b1", L"\u0436",
                                                       L"\u3042", L"\u00e9", L"\u00fc", L"\u00f1"};

}  // namespace

std::optional<std::wstring> Decode(std::string_view narrow, UINT codePage) {
    const int narrowLength = static_cast<int>(narrow.size());
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, narrow.data(), narrowLength, nullptr, 0);
    if (length <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, narrow.data(), narrowLength, wide.data(), length);
    return wide;
}

std::optional<std::string> Encode(std::wstring_view wide, UINT codePage) {
    if (wide.empty()) {
        return std::string();
    }
    if (wide.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    const int wideLength = static_cast<int>(wide.size());
    // UTF-8 holds every character; elsewhere a character without an exact form would be replaced by
    // a default or best-fit one, which the round trip below catches.
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length = WideCharToMultiByte(codePage, flags, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return std::nullopt;
    }
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), wideLength, narrow.data(), length, nullptr, nullptr);
    if (Decode(narrow, codePage) != std::wstring(wide)) {
        return std::nullopt;
    }
    return narrow;
}

std::optional<std::wstring> LetterEncodedDifferently(UINT codePage, UINT otherCodePage) {
    for (const std::wstring_view letter : kLetters) {
        const std::optional<std::string> bytes = Encode(letter, codePage);
        const std::optional<std::string> otherBytes = Encode(letter, otherCodePage);
        if (bytes && otherBytes && *bytes != *otherBytes) {
            return std::wstring(letter);
        }
    }
    return std::nullopt;
}

std::optional<std::wstring> NonAsciiLetter(UINT codePage) {
    for (const std::wstring_view letter : kLetters) {
        if (Encode(letter, codePage)) {
            return std::wstring(letter);
        }
    }
    return std::nullopt;
}

}  // namespace windows_host
