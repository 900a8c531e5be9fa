// The command on a terminal, run on a pseudo-terminal as a shell in a terminal window starts it: the
// progress line redrawn in place, FAILED in red unless NO_COLOR is set, and none of it where the output
// is no terminal.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <cerrno>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "cli_fixtures.h"
#include "run_command.h"
#include "support/bytes.h"
#include "support/temp_files.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace {

using fixture::Container;

#ifndef _WIN32
struct TerminalRun {
    int exitCode = -1;
    std::string shown;  // everything the terminal was sent, as it was sent
};

// Runs the command with its standard streams on a pseudo-terminal `columns` wide, with NO_COLOR set to
// `noColor` (unset when null).
TerminalRun RunOnTerminal(const std::vector<std::string>& arguments, unsigned short columns, const char* noColor) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (!std::string_view(*variable).starts_with("NO_COLOR=")) {
            environment.emplace_back(*variable);
        }
    }
    if (noColor != nullptr) {
        environment.push_back(std::string("NO_COLOR=") + noColor);
    }
    std::vector<std::string> command{CLIPWRIGHT_CLI_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // Built before the fork: the child only calls execve.
    std::vector<char*> argv;
    for (std::string& argument : command) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    winsize size{};
    size.ws_col = columns;
    size.ws_row = 24;
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
    if (child == 0) {
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    TerminalRun run;
    EXPECT_GT(child, 0) << "forkpty failed";
    if (child < 0) {
        return run;
    }
    // Read until the command's side is closed (EIO), so that nothing it wrote is lost.
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(terminal, buffer, sizeof buffer);
        if (count > 0) {
            run.shown.append(buffer, static_cast<std::size_t>(count));
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Each text the progress line was drawn with: after a carriage return, up to the erase to the line's end.
std::vector<std::string> ProgressDrawings(const std::string& shown) {
    std::vector<std::string> drawings;
    const std::regex drawing("\r(\\[[^\r\x1b]*)\x1b\\[K");
    for (auto match = std::sregex_iterator(shown.begin(), shown.end(), drawing); match != std::sregex_iterator();
         ++match) {
        drawings.push_back((*match)[1]);
    }
    return drawings;
}

class TerminalTest : public ::testing::Test {
protected:
    fixture::TempDir dir;
    std::string skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb).string();
    // A name too long for the terminal's line.
    std::string longName = std::string(80, 'w') + ".glb";
    std::vector<std::string> arguments{"-j", "1", "-s", skeleton,
                                       cli_test::Clip().WriteFile(dir.File("first.glb"), Container::Glb).string(),
                                       dir.File("broken.glb").string(),
                                       cli_test::Clip().WriteFile(dir.File(longName), Container::Glb).string(),
                                       cli_test::Clip().WriteFile(dir.File("last.glb"), Container::Glb).string()};

    void SetUp() override { fixture::WriteFileBytes(dir.File("broken.glb"), fixture::AsBytes("not a clip")); }
};

TEST_F(TerminalTest, TheProgressLineIsRedrawnInPlaceWithCountsPercentTimeLeftAndFilesInWork) {
    constexpr unsigned short kColumns = 60;
    const TerminalRun run = RunOnTerminal(arguments, kColumns, nullptr);
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> drawings = ProgressDrawings(run.shown);
    ASSERT_FALSE(drawings.empty()) << run.shown;

    // One file at a time: each is shown in work, then counted, with the time left once one is done.
    EXPECT_EQ(drawings.front(), "[0/4] 0%: first.glb");
    const std::regex counted("\\[1/4\\] 25%, [0-9]+(s|m [0-9]{2}s|h [0-9]{2}m) left: broken\\.glb");
    EXPECT_TRUE(std::any_of(drawings.begin(), drawings.end(),
                            [&](const std::string& text) { return std::regex_match(text, counted); }));
    bool longNameCut = false;
    for (const std::string& text : drawings) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(std::regex_match(text, std::regex("\\[[0-3]/4\\] (0|25|50|75)%.*")));
        // Short of the last column, where a terminal may wrap.
        EXPECT_LT(text.size(), kColumns);
        longNameCut = longNameCut || (text.find("www") != std::string::npos && text.size() == kColumns - 1u);
    }
    EXPECT_TRUE(longNameCut);
    // The line is erased before a file's report line starts at the left edge, and is not drawn again
    // once the last file is done.
    for (const char* name : {"first.glb", "last.glb"}) {
        EXPECT_NE(run.shown.find("\r\x1b[K" + dir.File(name).string() + ": 3 joints"), std::string::npos)
            << run.shown;
    }
    EXPECT_GT(run.shown.find("\n4 files: 3 done, 1 failed"), run.shown.rfind("\r["));
}

TEST_F(TerminalTest, FailedIsRedUnlessNoColorHasAValue) {
    const std::string failedLine = dir.File("broken.glb").string() + ": ";
    struct Case {
        const char* noColor;
        bool red;
    };
    for (const Case& c : {Case{nullptr, true}, Case{"", true}, Case{"1", false}}) {
        SCOPED_TRACE(c.noColor == nullptr ? "NO_COLOR unset" : std::string("NO_COLOR=") + c.noColor);
        const TerminalRun run = RunOnTerminal(arguments, 80, c.noColor);
        EXPECT_EQ(run.exitCode, 1);
        const std::string failed = c.red ? "\x1b[31mFAILED\x1b[0m" : "FAILED";
        EXPECT_NE(run.shown.find(failedLine + failed + ": animation file could not be loaded"), std::string::npos)
            << run.shown;
        if (!c.red) {
            EXPECT_EQ(run.shown.find("\x1b[3"), std::string::npos) << run.shown;
            EXPECT_EQ(run.shown.find("\x1b[0m"), std::string::npos) << run.shown;
            // Colours are off, not the redrawing.
            EXPECT_FALSE(ProgressDrawings(run.shown).empty()) << run.shown;
        }
    }
}

TEST_F(TerminalTest, NeitherColoursNorTheProgressLineGoWhereNoTerminalReads) {
    const auto result = cli_test::RunClipwright(arguments);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.out.find(dir.File("broken.glb").string() + ": FAILED: "), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find_first_of("\r\x1b"), std::string::npos) << result.out;
    EXPECT_TRUE(result.err.empty()) << result.err;
}

TEST(TerminalHelpTest, TheHelpOnATerminalIsTheHelpAsPiped) {
    TerminalRun run = RunOnTerminal({}, 80, nullptr);
    EXPECT_EQ(run.exitCode, 0);
    // The terminal turns each newline into a carriage return and a newline.
    run.shown = std::regex_replace(run.shown, std::regex("\r\n"), "\n");
    EXPECT_EQ(run.shown, cli_test::RunClipwright({}).out);
}
#endif

}  // namespace
