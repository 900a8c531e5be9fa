#pragma once
// Conversions between the UTF-16 of Windows' own interfaces and the UTF-8 the command works in, for
// text the size of a command line or a console write (far below 2 GiB, past which they give nothing).

#ifdef _WIN32

#include <string>
#include <string_view>

namespace Cli {

// An unpaired surrogate, which no UTF-8 holds, becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

// A byte sequence that is no UTF-8 character becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace Cli

#endif
