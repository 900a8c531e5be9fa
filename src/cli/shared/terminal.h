#pragma once
// What the command needs to know of a standard stream's terminal, the one platform query it makes.

#include <cstddef>
#include <cstdio>

namespace Cli {

bool IsTerminal(std::FILE* stream);

// Whether `stream` is a terminal that acts on ANSI control sequences (erasing a line, colours). On
// Windows this switches the console's processing of them on; false where the console refuses it.
bool TakesControlSequences(std::FILE* stream);

// The terminal's width in columns; 0 when it cannot be told.
std::size_t TerminalColumns(std::FILE* stream);

}  // namespace Cli
