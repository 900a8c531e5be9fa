#pragma once
// Turns the host's narrow path strings into file-system paths.

#include <filesystem>

namespace Entry {

// On Windows the string is widened in the code page of the C runtime's file-system layer: UTF-8 when
// the runtime's locale code page is 65001, else the ANSI code page when the file APIs are in ANSI
// mode, else the OEM code page. Bytes with non-ASCII characters that are also valid UTF-8 are read as
// UTF-8 as well, and that reading is taken when it names an existing file and the code-page reading
// does not, or names the same file. When both name different existing files the path is refused.
// Elsewhere the bytes are the path. A null pointer, an empty string, a string the code page does not
// read, and a refused path give an empty path, which names no file.
std::filesystem::path PathFromNarrow(const char* narrow);

}  // namespace Entry
