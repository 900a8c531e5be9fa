#pragma once
// How every command reports a command line it cannot run.

#include <iosfwd>
#include <string_view>

namespace Cli {

// Prints "clipwright: <message>" (its first line alone: the help would bury it) and "see clipwright
// [COMMAND] --help" for `command`, the word that names it (empty: the optimising run) to `err`; returns
// the usage exit code.
int ReportUsageError(std::string_view message, std::ostream& err, std::string_view command = {});

}  // namespace Cli
