// The help, as a modder first meets the command: how it is asked for, that its usage lines are the
// README's, and that it speaks of what a user types, never of the parser's or the code's names.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run_command.h"

namespace {

using cli_test::RunClipwright;

// Runs the command with different help arguments and checks the text it prints. HelpOf supplies
// each page and requires a successful run with nothing on stderr, while Lines and UsageLines cut a
// page into the parts that are compared. The tests share no state beyond this list, which drives
// the loops over the subcommands' pages: a subcommand added here is held to the same checks as the
// others.
const std::vector<std::string> kCommands{"inspect", "compare", "preview"};

// The checks here are EXPECTs, so a failed run is recorded but its output is still returned and
// the calling test goes on.
std::string HelpOf(const std::vector<std::string>& arguments) {
    const auto result = RunClipwright(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.err.empty()) << result.err;
    return result.out;
}

// getline drops the newline and yields no extra entry after a final one, while blank lines inside
// the text stay as empty strings: "a\n\nb\n" gives "a", "", "b".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The lines of the help's "Usage:" section, without their indent.
std::vector<std::string> UsageLines(const std::string& help) {
    // Stays empty when no line is exactly "Usage:", or when the line right after it is not
    // indented.
    std::vector<std::string> usage;
    bool inUsage = false;
    for (const std::string& line : Lines(help)) {
        if (line == "Usage:") {
            inUsage = true;
        } else if (inUsage && line.starts_with("  ")) {
            usage.push_back(line.substr(2));
        } else if (inUsage) {
            // The first line without a two-space indent, a blank one included, ends the section,
            // so indented lines of later sections are not taken for usage.
            break;
        }
    }
    return usage;
}

TEST(HelpTest, NoArgumentsHelpAndTheHelpFlagShowTheSameHelp) {
    const std::string help = HelpOf({"--help"});
    EXPECT_EQ(HelpOf({}), help);
    EXPECT_EQ(HelpOf({"help"}), help);
    EXPECT_EQ(HelpOf({"-h"}), help);
    for (const std::string& command : kCommands) {
        SCOPED_TRACE(command);
        const std::string own = HelpOf({command, "--help"});
        // Without this, a subcommand that merely printed the main help both ways would pass the
        // next check.
        EXPECT_NE(own, help);
        EXPECT_EQ(HelpOf({"help", command}), own);
    }
}

TEST(HelpTest, TheMainHelpSaysWhatTheCommandWritesAndHowItEnds) {
    const std::string help = HelpOf({"--help"});
    // The sentence read as wrapped to any width.
    std::string flowing = help;
    // Each newline becomes one space, so "GLB\nthat" matches "GLB that"; a continuation line with
    // an indent would leave extra spaces and not match.
    std::replace(flowing.begin(), flowing.end(), '\n', ' ');
    EXPECT_NE(flowing.find("written as a gzip-compressed GLB that replaces the input file, unless -o is given"),
              std::string::npos)
        << help;
    for (const char* part : {"-s, --skeleton SKELETON (required)", "\nExamples:\n  clipwright --skeleton ",
                             "\nExit codes:\n  0  ", "\n  1  ", "\n  2  ", "clipwright help COMMAND"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part << " in\n" << help;
    }
    // Each command's entry in the list is one line, preview's long explanation kept for its own page.
    const std::vector<std::string> lines = Lines(help);
    for (const std::string& command : kCommands) {
        SCOPED_TRACE(command);
        const auto entry = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.starts_with("  " + command + "  ");
        });
        // Has to be an ASSERT, as the next line steps on from this entry.
        ASSERT_NE(entry, lines.end()) << help;
        // A following line indented by six spaces would be the entry's description wrapped onto a
        // second line; the next entry has only two.
        EXPECT_FALSE((entry + 1)->starts_with("      ")) << *(entry + 1);
    }
    EXPECT_NE(HelpOf({"help", "preview"}).find("\nMODEL keeps its meshes"), std::string::npos);
}

TEST(HelpTest, TheUsageLinesAreTheReadmes) {
    const std::string readme = cli_test::ReadText(std::filesystem::path(CLIPWRIGHT_EXAMPLES_DIR) / ".." / "README.md");
    ASSERT_FALSE(readme.empty());
    const std::vector<std::string> readmeLines = Lines(readme);
    std::vector<std::vector<std::string>> pages{{"--help"}};
    for (const std::string& command : kCommands) {
        pages.push_back({command, "--help"});
    }
    for (const std::vector<std::string>& page : pages) {
        SCOPED_TRACE(page.front());
        const std::vector<std::string> usage = UsageLines(HelpOf(page));
        // An empty list would let the loop below pass without comparing anything.
        ASSERT_FALSE(usage.empty());
        for (const std::string& line : usage) {
            // Whole lines are compared, so the README must hold each usage line unindented and
            // with the same spacing.
            EXPECT_NE(std::find(readmeLines.begin(), readmeLines.end(), line), readmeLines.end()) << line;
        }
    }
}

TEST(HelpTest, TheHelpNamesNothingInternalAndFitsATerminal) {
    std::vector<std::vector<std::string>> pages{{"--help"}};
    for (const std::string& command : kCommands) {
        pages.push_back({command, "--help"});
    }
    // The parser's own type names and markers, and names from the code or its files.
    const std::vector<std::string> internal{"TEXT", "UINT", "INT", "FLOAT", "REQUIRED", "Needs:", "Excludes:",
                                            "Positionals", "SUBCOMMAND", "=4", "[1 - 1024]", "OptimizeAnimation",
                                            "_MorphTarget_", "original_name", "targetNames"};
    for (const std::vector<std::string>& page : pages) {
        SCOPED_TRACE(page.front());
        const std::string help = HelpOf(page);
        for (const std::string& name : internal) {
            // A case-sensitive substring search: "INT" is also found inside a longer capitalised
            // word such as "PRINT", but not in "print".
            EXPECT_EQ(help.find(name), std::string::npos) << name << " in\n" << help;
        }
        for (const std::string& line : Lines(help)) {
            // size() counts bytes, so a character outside ASCII takes up more than one of the 79.
            EXPECT_LE(line.size(), 79u) << line;
        }
    }
}

}  // namespace
