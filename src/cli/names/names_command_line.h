#pragma once
// The names command's part of the command line: its option, its help and the request it makes.

#include <memory>

#include "cli/shared/subcommand.h"

namespace Cli {

std::unique_ptr<Subcommand> MakeNamesCommandLine();

}  // namespace Cli
