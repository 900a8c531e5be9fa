#pragma once
// The optimising run's part of the command line: its options, which are the program's own, its help and
// the request they make.

#include <memory>

#include "cli/shared/subcommand.h"

namespace Cli {

// The optimising run's usage line, as the README gives it.
inline constexpr const char* kOptimizeUsage = "clipwright [options] --skeleton SKELETON ANIMATION...";

// The footer of the program's own help page, which is the optimising run's.
extern const char* const kOptimizeFooter;

std::unique_ptr<Subcommand> MakeOptimizeCommandLine();

}  // namespace Cli
