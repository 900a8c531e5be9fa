#pragma once
// How the command may draw on a standard stream: whether it is a terminal that takes control sequences,
// whether colours are wanted there, and how wide it is.

#include <cstddef>
#include <cstdio>

namespace Cli {

struct TerminalStyle {
    bool terminal = false;
    bool sequences = false;    // erase-line and colour sequences are acted on
    bool colour = false;       // and colours are wanted: no NO_COLOR with a value
    std::size_t columns = 80;  // the terminal's width, or a usual one when it cannot be told
};

// All off (and the usual width) for a stream that is not a terminal (a file, a pipe, the null device).
TerminalStyle StyleOf(std::FILE* stream);

}  // namespace Cli
