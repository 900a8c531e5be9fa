/*
 * Tells whether a stdio stream is a terminal by asking isatty about its descriptor.
 */
#ifndef _WIN32

#include <unistd.h>

#include "cli/terminal.h"

namespace cli {

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

}  // namespace cli

#endif
