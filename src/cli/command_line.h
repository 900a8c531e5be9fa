#pragma once
// What the command line asks for: the run of one of the commands the table registers, or an exit code
// after help, the version or a usage error has been printed.

#include <functional>
#include <iosfwd>

namespace Cli {

struct ParsedCommandLine {
    std::function<int(std::ostream& out, std::ostream& err)> run;  // empty: nothing to run, exit with exitCode
    int exitCode = 0;
};

// Help (asked for with --help, as `help [COMMAND]` or by no arguments at all) and the version go to `out`
// (exit 0); a usage error goes to `err` as one line and where to find the help (exit 2).
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace Cli
