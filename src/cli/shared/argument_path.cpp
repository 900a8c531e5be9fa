#include "cli/shared/argument_path.h"

#include <string>

namespace cli {

// Built from char8_t explicitly: a path made from a narrow string on Windows reads it in the ANSI code
// page. On other systems char8_t goes into the path unconverted.
std::filesystem::path PathFromArgument(std::string_view argument) {
    return std::filesystem::path(std::u8string(argument.begin(), argument.end()));
}

}  // namespace cli
