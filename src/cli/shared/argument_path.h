#pragma once
// The file-system path an argument of the command line names.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Cli {

// `argument` is UTF-8: on Windows the command line arrives as UTF-16 and every argument is converted,
// so that names in any script reach their files whatever the ANSI code page. Elsewhere the bytes are
// the path as they are.
std::filesystem::path PathFromArgument(std::string_view argument);

// Each of `arguments` as PathFromArgument reads it.
std::vector<std::filesystem::path> PathsFromArguments(const std::vector<std::string>& arguments);

}  // namespace Cli
