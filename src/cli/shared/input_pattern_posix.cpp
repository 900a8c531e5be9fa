/*
 * Takes every argument as it is, since the shell has already expanded it.
 */
#ifndef _WIN32

#include "cli/shared/input_pattern.h"

namespace Cli {

std::optional<std::vector<std::filesystem::path>> MatchPattern(const std::filesystem::path&) { return std::nullopt; }

}  // namespace Cli

#endif
