#include "cli/shared/argument_path.h"

#include <string>

namespace Cli {

// Built from char8_t explicitly: a path made from a narrow string on Windows reads it in the ANSI code
// page. On other systems char8_t goes into the path unconverted.
std::filesystem::path PathFromArgument(std::string_view argument) {
    return std::filesystem::path(std::u8string(argument.begin(), argument.end()));
}

std::vector<std::filesystem::path> PathsFromArguments(const std::vector<std::string>& arguments) {
    std::vector<std::filesystem::path> paths;
    paths.reserve(arguments.size());
    for (const std::string& argument : arguments) {
        paths.push_back(PathFromArgument(argument));
    }
    return paths;
}

}  // namespace Cli
