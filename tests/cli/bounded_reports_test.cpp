// inspect and compare on weights channels whose target names are generated: a few hundred bytes of
// glTF can name millions of targets, and the reports must stay within the file's memory budget and
// print a bounded amount.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "cli_fixtures.h"
#include "run_command.h"
#include "support/bytes.h"
#include "support/temp_files.h"

namespace {

using cli_test::Occurrences;
using cli_test::RunClipwright;
using fixture::Container;
using fixture::Storage;

// A refusal is one line naming the file and the reason.
constexpr std::size_t kRefusalBytes = 1024;
// A human report of one animation is a handful of lines, however many targets it names.
constexpr std::size_t kShortReportBytes = 4096;
// Each file this small may hold its 32 MiB allowance; compare loads two, and the process itself and
// the content it read take a few MiB more. Before the budget, inspect of the refused file below took
// 0.7 GB and compare 2.2 GB.
constexpr std::size_t kPeakResidentBytes = std::size_t{200} << 20;

constexpr const char* kMemoryReason = "far more memory than a file of its size may take";

// `channels` weights channels share one sampler on a node without a mesh, so each names `targets`
// generated targets "<node>#<j>". Both accessors lack buffer views and read as zeros (the one key at
// 0 s, which the input's "max" bounds, as a weights channel needs); the one buffer
// holds `targets` bytes, as many as the parser lets a view-less accessor declare elements.
fixture::GltfBuilder GeneratedTargetsClip(std::size_t targets, std::size_t channels, const std::string& node) {
    fixture::GltfBuilder builder;
    builder.AddBufferView(std::vector<std::byte>(targets));
    builder.AddNode({.name = node});
    const std::size_t times = builder.AddAccessor({.count = 1, .min = {{0.0}}, .max = {{0.0}}});
    const std::size_t weights = builder.AddAccessor({.count = targets});
    const std::size_t animation = builder.AddAnimation("faces");
    const std::size_t sampler = builder.AddSampler(animation, times, weights);
    for (std::size_t i = 0; i < channels; ++i) {
        builder.AddChannelOn(animation, sampler, 0, "weights");
    }
    return builder;
}

// The line of `text` that starts with `start` (after indentation), or empty.
std::string LineWith(const std::string& text, const std::string& start) {
    const std::size_t at = text.find(start);
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
}

// The N of a list line's "... and N more", 0 when it lists everything.
std::size_t NotListed(const std::string& line) {
    const std::string marker = "... and ";
    const std::size_t at = line.find(marker);
    return at == std::string::npos ? 0 : std::stoul(line.substr(at + marker.size()));
}

// 500 channels of 16384 generated targets each: 8 million names from a file of a few hundred bytes.
class HugeGeneratedTargetCountTest : public ::testing::Test {
protected:
    fixture::TempDir dir;
    std::string file = GeneratedTargetsClip(16384, 500, "Face")
                           .WriteFile(dir.File("faces.gltf.gz"), Container::Json, Storage::Gzip)
                           .string();
};

TEST_F(HugeGeneratedTargetCountTest, EveryReportRefusesTheFileWithTheReason) {
    ASSERT_LT(std::filesystem::file_size(file), 1024u);
    const std::vector<std::vector<std::string>> runs = {
        {"inspect", file}, {"inspect", "--json", file}, {"compare", file, file}, {"compare", "--json", file, file}};
    for (const std::vector<std::string>& arguments : runs) {
        SCOPED_TRACE(arguments[0] + " " + arguments[1]);
        const auto result = RunClipwright(arguments);
        EXPECT_EQ(result.exitCode, 1);
        const std::string printed = result.out + result.err;
        EXPECT_NE(printed.find(kMemoryReason), std::string::npos) << printed.substr(0, kRefusalBytes);
        EXPECT_NE(printed.find("faces.gltf.gz"), std::string::npos);
        EXPECT_LT(printed.size(), kRefusalBytes);
    }
}

TEST_F(HugeGeneratedTargetCountTest, InspectAndCompareStayWithinBoundedMemory) {
#ifdef _WIN32
    GTEST_SKIP() << "a child's peak memory is measured with getrusage";
#else
    RunClipwright({"inspect", "--json", file});
    RunClipwright({"compare", file, file});
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    // The largest of the commands this process ran, in KiB on Linux.
    EXPECT_LT(static_cast<std::size_t>(usage.ru_maxrss) * 1024, kPeakResidentBytes);
#endif
}

// 4096 targets fit the budget: the human reports list a few and count the rest, JSON lists them all.
TEST(BoundedReportsTest, ThousandsOfTargetsGiveShortHumanReportsAndCompleteJson) {
    constexpr std::size_t kTargets = 4096;
    const fixture::TempDir dir;
    const std::string face =
        GeneratedTargetsClip(kTargets, 1, "Face").WriteFile(dir.File("face.glb"), Container::Glb).string();
    const std::string mask =
        GeneratedTargetsClip(kTargets, 1, "Mask").WriteFile(dir.File("mask.glb"), Container::Glb).string();

    const auto inspect = RunClipwright({"inspect", face});
    ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
    EXPECT_LT(inspect.out.size(), kShortReportBytes);
    const std::string targets = LineWith(inspect.out, "morph targets: 4096, 0 moving; still: Face#0, Face#1, ");
    ASSERT_FALSE(targets.empty()) << inspect.out.substr(0, kShortReportBytes);
    EXPECT_EQ(Occurrences(targets, "Face#") + NotListed(targets), kTargets) << targets;

    const auto inspectJson = RunClipwright({"inspect", "--json", face});
    ASSERT_EQ(inspectJson.exitCode, 0) << inspectJson.err;
    const auto summary = cli_test::JsonLines(inspectJson.out);
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0]["animations"][0]["morphTargets"].Size(), kTargets);

    // The names differ, so no target is in both and each side lists all of its own.
    const auto compare = RunClipwright({"compare", face, mask});
    ASSERT_EQ(compare.exitCode, 0) << compare.err;
    EXPECT_LT(compare.out.size(), kShortReportBytes);
    struct Side {
        std::string label;
        std::string node;
    };
    for (const Side& side : {Side{"original", "Face"}, Side{"optimised", "Mask"}}) {
        const std::string start = "only in " + side.label + " (4096): " + side.node + "#0 weights, ";
        const std::string line = LineWith(compare.out, start);
        ASSERT_FALSE(line.empty()) << compare.out.substr(0, kShortReportBytes);
        EXPECT_EQ(Occurrences(line, side.node + "#") + NotListed(line), kTargets) << line;
    }

    const auto compareJson = RunClipwright({"compare", "--json", face, mask});
    ASSERT_EQ(compareJson.exitCode, 0) << compareJson.err;
    const auto report = cli_test::JsonLines(compareJson.out);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0]["onlyInOriginal"].Size(), kTargets);
    EXPECT_EQ(report[0]["onlyInOptimised"].Size(), kTargets);
}

// A line has room for a few ordinary names: a longer one is counted, not printed, and so are the
// names after it, keeping their order.
TEST(BoundedReportsTest, ANameTooLongForALineIsCountedNotPrinted) {
    const std::string longName(2000, 'x');
    fixture::GltfBuilder builder;
    builder.AddMesh("face", {"jawOpen", longName, "browLowererL"});
    builder.AddNode({.name = "Face", .mesh = 0});
    builder.AddChannel(builder.AddAnimation("talk"), 0, "weights", {0, 1}, {0, 0, 0, 0, 0, 0});
    const fixture::TempDir dir;
    const auto result = RunClipwright({"inspect", builder.WriteFile(dir.File("talk.gltf"), Container::Json).string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_LT(result.out.size(), longName.size());
    EXPECT_NE(result.out.find("morph targets: 3, 0 moving; still: jawOpen, ... and 2 more\n"), std::string::npos)
        << result.out.substr(0, kShortReportBytes);
}

// Names a file gives its refusal, a required extension and an external buffer's uri, are cut short in
// the reason: the refusal stays one line of bounded length in every report.
TEST(BoundedReportsTest, NamesInARefusalAreCutShort) {
    const std::string longName(100000, 'x');
    const fixture::TempDir dir;
    const std::string skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb).string();
    const std::string extension =
        cli_test::ClipRequiring(longName.c_str()).WriteFile(dir.File("extension.glb"), Container::Glb).string();
    fixture::GltfBuilder separate = cli_test::Clip();
    const std::string uri = fixture::DataUri(separate.BinaryData());
    const std::string external = dir.File("external.gltf").string();
    std::string text = separate.JsonText();
    text.replace(text.find(uri), uri.size(), longName);
    fixture::WriteFileBytes(external, fixture::AsBytes(text));

    for (const bool json : {false, true}) {
        std::vector<std::string> arguments{"-s", skeleton, extension, external};
        if (json) {
            arguments.insert(arguments.begin(), "--json");
        }
        const auto result = RunClipwright(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_LT(result.out.size(), 3 * kRefusalBytes) << result.out.substr(0, kRefusalBytes);
        EXPECT_NE(result.out.find("(requires extension xxx"), std::string::npos) << result.out.substr(0, kRefusalBytes);
        EXPECT_NE(result.out.find("xxx..., which is not supported)"), std::string::npos);
        EXPECT_NE(result.out.find("keys are in an external file (xxx"), std::string::npos);
        EXPECT_NE(result.out.find("xxx...), which is not read"), std::string::npos);
    }
}

}  // namespace
