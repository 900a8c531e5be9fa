#pragma once
// The --rename MAP option, as every command that reads clips' target names offers it.

#include <string>

#include <CLI/CLI.hpp>

namespace Cli {

// Adds --rename to `command`, filling `map`; `what` says whose names MAP renames, the help adds the
// map's form.
void AddRenameOption(CLI::App& command, std::string& map, const std::string& what);

}  // namespace Cli
