#include "run_command.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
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
std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int length = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

// One argument of a command line as the C runtime splits it: in double quotes, a quote escaped with a
// backslash, and backslashes doubled where a quote follows them.
std::wstring Quoted(const std::wstring& argument) {
    std::wstring quoted(1, L'"');
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    quoted += L'"';
    return quoted;
}

HANDLE InheritedFile(const std::filesystem::path& file, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Started directly with the command line in UTF-16, as cmd and PowerShell start a program: a narrow
// command line would reach it in the ANSI code page, which holds few of the names the tests use.
int Run(const std::vector<std::string>& arguments, const std::filesystem::path& out, const std::filesystem::path& err) {
    std::wstring commandLine = Quoted(Wide(CLIPWRIGHT_CLI_PATH));
    for (const std::string& argument : arguments) {
        commandLine += L' ';
        commandLine += Quoted(Wide(argument));
    }
    const HANDLE input = InheritedFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE output = InheritedFile(out, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE error = InheritedFile(err, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    PROCESS_INFORMATION process{};
    // Under Wine, starting a process occasionally fails with ERROR_INTERNAL_ERROR while the machine is
    // busy; the command never ran, so it is started again.
    bool started = false;
    DWORD startError = ERROR_INTERNAL_ERROR;
    for (int attempt = 0; attempt < 3 && !started && startError == ERROR_INTERNAL_ERROR; ++attempt) {
        started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                 &process) != 0;
        startError = started ? ERROR_SUCCESS : GetLastError();
    }
    EXPECT_TRUE(started) << "CreateProcessW failed with error " << startError;
    DWORD exitCode = static_cast<DWORD>(-1);
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (const HANDLE handle : {input, output, error}) {
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
    }
    return static_cast<int>(exitCode);
}
#else
// One argument of a shell command line, passed through unchanged.
std::string Quoted(const std::string& argument) {
    std::string quoted = "'";
    for (const char c : argument) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

int Run(const std::vector<std::string>& arguments, const std::filesystem::path& out, const std::filesystem::path& err) {
    std::string command = Quoted(CLIPWRIGHT_CLI_PATH);
    for (const std::string& argument : arguments) {
        command += ' ';
        command += Quoted(argument);
    }
    command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
    return ExitCode(std::system(command.c_str()));
}
#endif

}  // namespace

// Read as text, so that the line endings the platform's text output writes ("\r\n" on Windows) arrive
// as "\n" and the tests compare lines alike everywhere.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CommandResult RunClipwright(const std::vector<std::string>& arguments) {
    const fixture::TempDir capture;
    CommandResult result;
    result.exitCode = Run(arguments, capture.File("out"), capture.File("err"));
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
