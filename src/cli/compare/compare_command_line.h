#pragma once
// The compare command's part of the command line: its options, its help and the request they make.

#include <memory>

#include "cli/shared/subcommand.h"

namespace Cli {

// The compare command's usage line, as the README gives it.
inline constexpr const char* kCompareUsage = "clipwright compare [options] ORIGINAL OPTIMISED";

std::unique_ptr<Subcommand> MakeCompareCommandLine();

}  // namespace Cli
