/*
 * Answers the questions about a terminal on POSIX through isatty and the window-size ioctl; any
 * terminal is taken to act on control sequences.
 */
#ifndef _WIN32

#include <sys/ioctl.h>
#include <unistd.h>

#include "cli/shared/terminal.h"

namespace Cli {

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

bool TakesControlSequences(std::FILE* stream) { return IsTerminal(stream); }

std::size_t TerminalColumns(std::FILE* stream) {
    winsize size{};
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0) {
        return 0;
    }
    return size.ws_col;
}

}  // namespace Cli

#endif
