#include "run_command.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "support/temp_files.h"

namespace cli_test {
namespace {

#ifdef _WIN32
// `text` between two double quotes. Strings here are built by appending: GCC 12 warns wrongly about
// concatenations of literals and temporaries when optimising for Windows.
std::string InDoubleQuotes(const std::string& text) {
    std::string quoted(1, '"');
    quoted += text;
    quoted += '"';
    return quoted;
}
#endif

// One argument of a shell command line, passed through unchanged.
std::string Quoted(const std::string& argument) {
#ifdef _WIN32
    return InDoubleQuotes(argument);
#else
    std::string quoted = "'";
    for (const char c : argument) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
#endif
}

int ExitCode(int status) {
#ifdef _WIN32
    return status;
#else
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

}  // namespace

// Read as text, so that the line endings the platform's text output writes ("\r\n" on Windows) arrive
// as "\n" and the tests compare lines alike everywhere.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CommandResult RunClipwright(const std::vector<std::string>& arguments) {
    const fixture::TempDir capture;
    std::string command = Quoted(CLIPWRIGHT_CLI_PATH);
    for (const std::string& argument : arguments) {
        command += ' ';
        command += Quoted(argument);
    }
    command += " >";
    command += Quoted(capture.File("out").string());
    command += " 2>";
    command += Quoted(capture.File("err").string());
#ifdef _WIN32
    // cmd.exe strips the outer quotes of a line that starts with one.
    command = InDoubleQuotes(command);
#endif
    CommandResult result;
    result.exitCode = ExitCode(std::system(command.c_str()));
#ifdef _WIN32
    // 9009 is cmd.exe's own "not recognised as a command": the command never started. Under Wine,
    // cmd.exe occasionally fails so while the machine is busy; the command itself never exits 9009.
    constexpr int kCommandNotStarted = 9009;
    for (int attempt = 1; attempt < 3 && result.exitCode == kCommandNotStarted; ++attempt) {
        result.exitCode = ExitCode(std::system(command.c_str()));
    }
#endif
    result.out = ReadText(capture.File("out"));
    result.err = ReadText(capture.File("err"));
    return result;
}

}  // namespace cli_test
