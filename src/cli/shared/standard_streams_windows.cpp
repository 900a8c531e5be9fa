#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <io.h>

#include <iostream>
#include <optional>

#include "cli/shared/console_buffer.h"
#include "cli/shared/standard_streams.h"
#include "cli/shared/terminal.h"

namespace Cli {
namespace {

// A standard stream that is a console written through a ConsoleBuffer, until the process ends; any
// other (a file, a pipe, the null device) takes the UTF-8 bytes as they are.
class ConsoleStream {
public:
    ConsoleStream(std::ostream& stream, std::FILE* file) : stream_(stream) {
        if (IsTerminal(file)) {
            buffer_.emplace(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))));
            previous_ = stream_.rdbuf(&*buffer_);
            // Shown as soon as written, as the C runtime shows what goes to a console.
            stream_.setf(std::ios_base::unitbuf);
        }
    }
    // The stream outlives this object (it is flushed once more as the process ends), so it gets its own
    // buffer back first.
    ~ConsoleStream() {
        if (buffer_) {
            stream_.flush();
            stream_.rdbuf(previous_);
        }
    }
    ConsoleStream(const ConsoleStream&) = delete;
    ConsoleStream& operator=(const ConsoleStream&) = delete;

private:
    std::ostream& stream_;
    std::optional<ConsoleBuffer> buffer_;
    std::streambuf* previous_ = nullptr;
};

}  // namespace

// Windows raises no signal for a pipe whose reader has gone (the write fails), and the files the command
// writes are opened as handles of their own, never on the numbers of the standard streams.
void PrepareStandardStreams() {
    static ConsoleStream output(std::cout, stdout);
    static ConsoleStream error(std::cerr, stderr);
}

}  // namespace Cli

#endif
