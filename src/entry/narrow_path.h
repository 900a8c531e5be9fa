#pragma once
// Turns the host's narrow path strings into file-system paths.

#include <filesystem>

namespace Entry {

// On Windows the string is widened in the code page of the C runtime's file-system layer: UTF-8 when
// the runtime's locale code page is 65001, else the ANSI code page when the file APIs are in ANSI
// mode, else the OEM code page. Elsewhere the bytes are the path. A null pointer gives an empty path.
std::filesystem::path PathFromNarrow(const char* narrow);

}  // namespace Entry
