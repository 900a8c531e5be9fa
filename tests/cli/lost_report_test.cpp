// A report nobody can read (a full disk, a standard output the command was started without, a pipe
// whose reader has gone) fails the run with a message on stderr, and never costs a clip: the run
// writes each one whole, exactly as a run whose report is read writes it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixtures.h"
#include "run_command.h"
#include "support/temp_files.h"

namespace {

#ifndef _WIN32

using cli_test::LostOutput;
using cli_test::RunClipwrightInto;
using fixture::Container;

constexpr const char* kLostReport = "clipwright: the report could not be written to standard output";

struct LostCase {
    const char* name;
    LostOutput where;
};

const std::vector<LostCase> kLostOutputs = {
    {"a full device", LostOutput::FullDevice},
    {"no standard output", LostOutput::Closed},
    {"a pipe without a reader", LostOutput::PipeWithoutReader},
};

class LostReportTest : public ::testing::Test {
protected:
    fixture::TempDir dir;
    std::string skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb).string();
    std::vector<std::string> clips = WriteClips();

    std::vector<std::string> WriteClips() {
        std::filesystem::create_directory(dir.File("clips"));
        std::vector<std::string> written;
        for (int i = 0; i < 12; ++i) {
            const std::filesystem::path file = dir.File("clips") / ("clip" + std::to_string(i) + ".glb");
            written.push_back(cli_test::Clip({.hipsOffset = 0.1f * static_cast<float>(i)})
                                  .WriteFile(file, Container::Glb)
                                  .string());
        }
        return written;
    }

    // The optimising run on every clip, four at a time, into `folder`.
    std::vector<std::string> Batch(const std::vector<std::string>& flags, const std::string& folder) const {
        std::vector<std::string> arguments{"-j", "4", "-s", skeleton, "-o", dir.File(folder).string()};
        arguments.insert(arguments.begin(), flags.begin(), flags.end());
        arguments.insert(arguments.end(), clips.begin(), clips.end());
        return arguments;
    }
};

// Four workers finish files while others write theirs: a report written to a closed pipe must not end
// the process between two files, and one written to a standard output the process lacks must not land
// in a clip that is being written (the next file opened would take its number).
TEST_F(LostReportTest, TheBatchFailsWithAMessageAndWritesEveryClipWhole) {
    const auto reference = cli_test::RunClipwright(Batch({"--json"}, "reference"));
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    const std::vector<fixture::TreeEntry> expected = fixture::Snapshot(dir.File("reference"));
    ASSERT_EQ(expected.size(), clips.size());

    int run = 0;
    for (const LostCase& c : kLostOutputs) {
        for (const std::vector<std::string>& flags : {std::vector<std::string>{"--json"}, std::vector<std::string>{}}) {
            SCOPED_TRACE(std::string(c.name) + (flags.empty() ? "" : ", --json"));
            const std::string folder = "run" + std::to_string(run++);
            const auto result = RunClipwrightInto(c.where, Batch(flags, folder));
            EXPECT_EQ(result.exitCode, 1) << result.err;
            EXPECT_NE(result.err.find(kLostReport), std::string::npos) << result.err;
            const std::vector<fixture::TreeEntry> written = fixture::Snapshot(dir.File(folder));
            EXPECT_TRUE(written == expected) << "written:\n" << fixture::Describe(written);
        }
    }
}

TEST_F(LostReportTest, InspectCompareAndHelpFailWhenTheirReportIsLost) {
    const std::string original = clips[0];
    const std::string optimised = clips[1];
    const std::vector<std::vector<std::string>> commands = {
        {"inspect", original},
        {"inspect", "--json", original, optimised},
        {"compare", original, optimised},
        {"compare", "--json", original, optimised},
        {"--help"},
    };
    for (const LostCase& c : kLostOutputs) {
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(std::string(c.name) + ": " + command.front() + (command.size() > 1 ? " " + command[1] : ""));
            const auto result = RunClipwrightInto(c.where, command);
            EXPECT_EQ(result.exitCode, 1) << result.err;
            EXPECT_NE(result.err.find(kLostReport), std::string::npos) << result.err;
        }
    }
}

#endif

}  // namespace
