#pragma once
// Runs the built clipwright command as a separate process and captures what it prints.

#include <filesystem>
#include <string>
#include <vector>

namespace cli_test {

struct CommandResult {
    int exitCode = -1;  // -1 when the process did not exit normally
    std::string out;
    std::string err;
};

CommandResult RunClipwright(const std::vector<std::string>& arguments);

#ifndef _WIN32
// Where a report goes that nobody can read.
enum class LostOutput {
    FullDevice,         // /dev/full: every write fails with ENOSPC
    Closed,             // the process starts without a standard output
    PipeWithoutReader,  // a pipe whose reading end is closed, as after `| head -1`
};

// Runs the command with its standard output `where` and SIGPIPE at its default action, as a shell
// starts it; `out` stays empty.
CommandResult RunClipwrightInto(LostOutput where, const std::vector<std::string>& arguments);
#endif

// The file's whole content, read as text.
std::string ReadText(const std::filesystem::path& file);

}  // namespace cli_test
