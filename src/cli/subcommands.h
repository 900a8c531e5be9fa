#pragma once
// The table of the command's commands: the one place a command is registered with the command line.

#include <memory>
#include <vector>

#include "cli/shared/help_formatter.h"
#include "cli/shared/subcommand.h"

namespace Cli {

// Every command: the optimising run first, whose options are the program's own, then the named ones in
// the order the help lists them.
std::vector<std::unique_ptr<Subcommand>> MakeSubcommands();

// The program's own help page: the optimising run's, with the usage lines of the commands it shows.
HelpPage ProgramHelpPage();

}  // namespace Cli
