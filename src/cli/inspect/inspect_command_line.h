#pragma once
// The inspect command's part of the command line: its options, its help and the request they make.

#include <memory>

#include "cli/shared/subcommand.h"

namespace Cli {

// The inspect command's usage line, as the README gives it.
inline constexpr const char* kInspectUsage = "clipwright inspect [--json] [-r] [--rename MAP] FILE...";

std::unique_ptr<Subcommand> MakeInspectCommandLine();

}  // namespace Cli
