/*
 * Outside Windows no pattern is expanded: every path gives an empty optional.
 */
#ifndef _WIN32

#include "cli/input_pattern.h"

namespace cli {

std::optional<std::vector<std::filesystem::path>> MatchPattern(const std::filesystem::path&) { return std::nullopt; }

}  // namespace cli

#endif
