// The memory allowance the jobs of a run share, set through the environment: whatever it lets run at
// once, the files written and the report are those of a serial run.

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_fixtures.h"
#include "run_command.h"
#include "support/bytes.h"
#include "support/temp_files.h"

namespace {

using cli_test::RunClipwright;
using fixture::Container;
using fixture::Storage;

constexpr const char* kVariable = "CLIPWRIGHT_BATCH_MEMORY_MIB";

// Sets the variable for the commands run while it exists, then removes it.
class ScopedVariable {
public:
    explicit ScopedVariable(const std::string& value) {
#ifdef _WIN32
        _putenv_s(kVariable, value.c_str());
#else
        setenv(kVariable, value.c_str(), 1);
#endif
    }
    ~ScopedVariable() {
#ifdef _WIN32
        _putenv_s(kVariable, "");
#else
        unsetenv(kVariable);
#endif
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
};

// The report without its timings, which differ from run to run, and with OUT for its output directory.
std::string Comparable(const std::string& report, const std::string& directory) {
    static const std::regex kTime(R"(; [0-9.]+ ms|, [0-9.]+ ms)");
    std::string text = std::regex_replace(report, kTime, "");
    for (std::size_t at = text.find(directory); at != std::string::npos; at = text.find(directory, at)) {
        text.replace(at, directory.size(), "OUT");
    }
    return text;
}

class BatchMemoryAllowanceTest : public ::testing::Test {
protected:
    fixture::TempDir dir;
    std::string skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb).string();
};

TEST_F(BatchMemoryAllowanceTest, AnyAllowanceWritesTheFilesAndTheReportOfASerialRun) {
    constexpr int kFiles = 12;
    std::vector<std::string> inputs;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "clip" + std::to_string(i) + ".glb";
        // Every third file fails, so that the report's order shows among failures too.
        const fixture::GltfBuilder clip = i % 3 == 2 ? cli_test::ClipWithOverlappingChannels()
                                                     : cli_test::Clip({.hipsOffset = 0.01f * static_cast<float>(i)});
        inputs.push_back(clip.WriteFile(dir.File(name), Container::Glb, i % 2 == 0 ? Storage::Gzip : Storage::Plain)
                             .string());
    }
    const auto run = [&](const char* jobs, const std::string& directory) {
        const std::string output = dir.File(directory).string();
        std::vector<std::string> arguments{"-j", jobs, "-s", skeleton, "-o", output};
        arguments.insert(arguments.end(), inputs.begin(), inputs.end());
        const auto result = RunClipwright(arguments);
        EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
        EXPECT_TRUE(result.err.empty()) << result.err;
        return Comparable(result.out, output);
    };
    const std::string serialReport = run("1", "serial");
    ASSERT_NE(serialReport.find("12 files: 8 done, 4 failed"), std::string::npos) << serialReport;

    // 1 MiB runs every file alone; 300 MiB two small files at a time; unset, a quarter of memory.
    for (const char* allowance : {"1", "300", ""}) {
        const std::string directory = std::string("allowance") + allowance;
        std::optional<ScopedVariable> variable;
        if (*allowance != '\0') {
            variable.emplace(allowance);
        }
        EXPECT_EQ(run("12", directory), serialReport) << "allowance " << allowance;
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = "clip" + std::to_string(i) + ".glb";
            const std::filesystem::path serial = dir.File("serial") / name;
            ASSERT_EQ(std::filesystem::exists(serial), i % 3 != 2) << name;
            if (std::filesystem::exists(serial)) {
                EXPECT_TRUE(fixture::ReadFileBytes(dir.File(directory) / name) == fixture::ReadFileBytes(serial))
                    << name << " with allowance " << allowance;
            }
        }
    }
}

TEST_F(BatchMemoryAllowanceTest, AnAllowanceThatIsNoWholeNumberOfMebibytesIsAUsageError) {
    const std::string clip = cli_test::Clip().WriteFile(dir.File("clip.glb"), Container::Glb).string();
    const std::vector<std::byte> before = fixture::ReadFileBytes(clip);
    for (const char* value : {"0", "-1", "2.5", "64M", " 64", "18446744073709551616"}) {
        const ScopedVariable variable(value);
        const auto result = RunClipwright({"-s", skeleton, clip});
        EXPECT_EQ(result.exitCode, 2) << value;
        EXPECT_NE(result.err.find(std::string(kVariable) + " must be a whole number of MiB, at least 1: " + value),
                  std::string::npos)
            << value << ": " << result.err;
        EXPECT_TRUE(fixture::ReadFileBytes(clip) == before) << value;
    }
}

}  // namespace
