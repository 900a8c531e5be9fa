/*
 * Forks children that run a callback and end without returning into the test, and waits for them;
 * compiles to nothing on Windows.
 */
#ifndef _WIN32

#include "child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace compressed_file_test {

pid_t StartChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child != 0) {
        return child;
    }
    try {
        // _exit skips exit handlers and the flushing of stdio buffers copied from the parent,
        // which would print its pending output twice.
        _exit(body());
    } catch (...) {
        _exit(127);
    }
}

int WaitForChild(pid_t child, bool untilStopped) {
    int status = 0;
    // A signal that interrupts the wait says nothing about the child, so waiting resumes.
    while (waitpid(child, &status, untilStopped ? WUNTRACED : 0) < 0 && errno == EINTR) {
    }
    return status;
}

int RunInChild(const std::function<int()>& body) { return WaitForChild(StartChild(body)); }

}  // namespace compressed_file_test

#endif
