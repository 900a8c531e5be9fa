#pragma once
// The file-system path an argument of the command line names.

#include <filesystem>
#include <string_view>

namespace cli {

// `argument` is UTF-8: on Windows the command line arrives as UTF-16 and every argument is converted,
// so that names in any script reach their files whatever the ANSI code page. Elsewhere the bytes are
// the path as they are.
std::filesystem::path PathFromArgument(std::string_view argument);

}  // namespace cli
