#pragma once
// Narrow forms of wide names in a given Windows code page, as a host holding names in that code
// page passes them.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace windows_host {

// The bytes of `wide` in `codePage`; nothing when a character has no exact form there.
std::optional<std::string> Encode(std::wstring_view wide, UINT codePage);

// The characters `narrow` stands for in `codePage`; nothing when a byte sequence is none there.
std::optional<std::wstring> Decode(std::string_view narrow, UINT codePage);

// A non-ASCII letter that both code pages hold, with different bytes in each, so that a name holding
// it reaches its file only through the right one. Nothing when no such letter is among those tried.
std::optional<std::wstring> LetterEncodedDifferently(UINT codePage, UINT otherCodePage);

// A non-ASCII letter that `codePage` holds; nothing when none of those tried is.
std::optional<std::wstring> NonAsciiLetter(UINT codePage);

}  // namespace windows_host
