#pragma once
// Runs code in a forked child process, for tests that kill a writer, limit it or change who it is.

#include <sys/types.h>

#include <functional>

namespace compressed_file_test {

// Forks; the child runs `body` and exits with what it returns (127 when it throws), never returning
// into the test.
pid_t StartChild(const std::function<int()>& body);

// The child's wait status once it has ended, or, with `untilStopped`, once it has ended or stopped.
int WaitForChild(pid_t child, bool untilStopped = false);

// StartChild, then WaitForChild.
int RunInChild(const std::function<int()>& body);

}  // namespace compressed_file_test
