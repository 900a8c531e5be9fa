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

// The file's whole content, read as text.
std::string ReadText(const std::filesystem::path& file);

}  // namespace cli_test
