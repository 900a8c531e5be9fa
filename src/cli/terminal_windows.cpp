#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <io.h>

#include "cli/terminal.h"

namespace cli {

// A console, the one kind of terminal Windows has: _isatty also holds for any character device, the
// null device included. A terminal that is a pipe (as some are) reads the bytes as they are.
bool IsTerminal(std::FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace cli

#endif
