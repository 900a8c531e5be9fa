#ifndef _WIN32

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "cli/shared/standard_streams.h"

namespace Cli {

void PrepareStandardStreams() {
    // Writes to a pipe without a reader fail with EPIPE instead; the batch then finishes every file.
    std::signal(SIGPIPE, SIG_IGN);
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free number: the stream's own, as the ones before it are open by now.
        const int opened = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (opened >= 0 && opened != stream) {
            dup2(opened, stream);
            close(opened);
        }
    }
}

}  // namespace Cli

#endif
