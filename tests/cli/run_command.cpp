#include "run_command.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#ifndef _WIN32
#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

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

#ifndef _WIN32
CommandResult RunClipwrightInto(LostOutput where, const std::vector<std::string>& arguments) {
    const fixture::TempDir capture;
    const std::string errFile = capture.File("err").string();
    std::vector<std::string> words{CLIPWRIGHT_CLI_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int pipeEnds[2] = {-1, -1};
    switch (where) {
        case LostOutput::FullDevice:
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
            break;
        case LostOutput::Closed: posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO); break;
        case LostOutput::PipeWithoutReader:
            EXPECT_EQ(pipe(pipeEnds), 0);
            close(pipeEnds[0]);
            posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
            break;
    }
    // A test runner may ignore SIGPIPE, and an ignored signal stays ignored in the child.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    CommandResult result;
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
    EXPECT_EQ(spawned, 0);
    if (pipeEnds[1] >= 0) {
        close(pipeEnds[1]);
    }
    int status = 0;
    if (spawned == 0 && waitpid(child, &status, 0) == child) {
        result.exitCode = ExitCode(status);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    result.err = ReadText(errFile);
    return result;
}
#endif

}  // namespace cli_test
