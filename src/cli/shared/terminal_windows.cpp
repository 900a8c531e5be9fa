#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <io.h>

#include "cli/shared/terminal.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace Cli {
namespace {

HANDLE HandleOf(std::FILE* stream) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); }

// Once the command has changed a console's mode, gives it back the mode it had as the process ends: the
// shell that started the command finds its console as it left it.
class ConsoleModeRestorer {
public:
    ConsoleModeRestorer() = default;
    ConsoleModeRestorer(const ConsoleModeRestorer&) = delete;
    ConsoleModeRestorer& operator=(const ConsoleModeRestorer&) = delete;
    ~ConsoleModeRestorer() {
        if (console_ != nullptr) {
            SetConsoleMode(console_, mode_);
        }
    }
    void Remember(HANDLE console, DWORD mode) {
        if (console_ == nullptr) {
            console_ = console;
            mode_ = mode;
        }
    }

private:
    HANDLE console_ = nullptr;
    DWORD mode_ = 0;
};

}  // namespace

// A console, the one kind of terminal Windows has: _isatty also holds for any character device, the
// null device included. A terminal that is a pipe (as some are) reads the bytes as they are.
bool IsTerminal(std::FILE* stream) {
    const HANDLE handle = HandleOf(stream);
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// Consoles before Windows 10 print the sequences as text, so they are used only once the console has
// agreed to act on them.
bool TakesControlSequences(std::FILE* stream) {
    const HANDLE handle = HandleOf(stream);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || GetConsoleMode(handle, &mode) == 0) {
        return false;
    }
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
        return true;
    }
    if (SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
        return false;
    }
    // Standard output and error share one console: the mode first found is the one to give back.
    static ConsoleModeRestorer restorer;
    restorer.Remember(handle, mode);
    return true;
}

std::size_t TerminalColumns(std::FILE* stream) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(HandleOf(stream), &info) == 0) {
        return 0;
    }
    return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

}  // namespace Cli

#endif
