// compare against what a level promises: each curve held to the reduction's own measure and
// tolerance (--check fails on one over it), one key count shared with optimise and inspect, and the
// hint that an output compared as poses holds additive deltas.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixtures.h"
#include "run_command.h"
#include "support/temp_files.h"

namespace {

using cli_test::RunClipwright;
using fixture::Container;

rapidjson::Document OnlyLine(const std::string& out) {
    auto lines = cli_test::JsonLines(out);
    EXPECT_EQ(lines.size(), 1u) << out;
    return lines.empty() ? rapidjson::Document() : std::move(lines[0]);
}

TEST(ComparePromiseTest, CheckFailsOnlyOnACurveOverWhatTheLevelPromises) {
    struct Case {
        const char* name;
        cli_test::ClipChanges changes;
        const char* level;
        const char* over;  // the curve --check names, or null when it passes
    };
    const std::vector<Case> cases = {
        {"the same clip", {}, "4", nullptr},
        {"a translation moved 0.25 m", {.headShift = 0.25f}, "4", "Head translation 0.25 m at 0.5 s"},
        {"a translation moved within the tolerance", {.headShift = 4e-6f}, "4", nullptr},
        {"the same move at level 3", {.headShift = 4e-6f}, "3", "Head translation"},
        // 2e-4 rad is a chord 20 times the tolerance, but single precision, in which the reduction
        // measures, reads it as 0: the reduction itself would have removed such a key.
        {"a rotation turned below what single precision tells", {.hipsTurn = 2e-4f}, "4", nullptr},
        {"a rotation turned 0.1 rad", {.hipsTurn = 0.1f}, "4", "Hips rotation 5.73\u00b0 at 0.5 s"},
        // Weights are never reduced, so no level promises anything of them.
        {"a weight moved", {.jawOpenShift = 0.5f}, "4", nullptr},
    };
    const fixture::TempDir dir;
    const std::string original = cli_test::Clip().WriteFile(dir.File("original.glb"), Container::Glb).string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string changed = cli_test::Clip(c.changes).WriteFile(dir.File("changed.glb"), Container::Glb).string();
        const auto human = RunClipwright({"compare", "--check", "--level", c.level, original, changed});
        const auto json = RunClipwright({"compare", "--check", "--json", "--level", c.level, original, changed});
        const auto report = OnlyLine(json.out);
        ASSERT_TRUE(report.IsObject());
        if (c.over == nullptr) {
            EXPECT_EQ(human.exitCode, 0) << human.err;
            EXPECT_EQ(json.exitCode, 0);
            EXPECT_TRUE(report["withinTolerance"].GetBool());
            EXPECT_EQ(report["overTolerance"].Size(), 0u);
            EXPECT_EQ(human.out.find("over tolerance"), std::string::npos) << human.out;
        } else {
            EXPECT_EQ(human.exitCode, 1);
            EXPECT_EQ(json.exitCode, 1);
            EXPECT_NE(human.err.find(std::string("check failed: 1 curve over what level ") + c.level +
                                     " promises: " + c.over),
                      std::string::npos)
                << human.err;
            EXPECT_FALSE(report["withinTolerance"].GetBool());
            ASSERT_EQ(report["overTolerance"].Size(), 1u);
            EXPECT_TRUE(report["worst"][0]["overTolerance"].GetBool());
        }
        // Without --check the comparison reports the same and succeeds.
        EXPECT_EQ(RunClipwright({"compare", "--level", c.level, original, changed}).exitCode, 0);
    }
}

TEST(ComparePromiseTest, RotationsAreReportedInDegreesWithTheChordKeptInTheJson) {
    const fixture::TempDir dir;
    const std::string original = cli_test::Clip().WriteFile(dir.File("original.glb"), Container::Glb).string();
    const std::string changed =
        cli_test::Clip({.hipsTurn = 0.1f}).WriteFile(dir.File("changed.glb"), Container::Glb).string();
    const auto human = RunClipwright({"compare", original, changed});
    EXPECT_NE(human.out.find("rotation: largest error 5.73\u00b0 at Hips, 0.5 s"), std::string::npos) << human.out;
    const auto report = OnlyLine(RunClipwright({"compare", "--json", original, changed}).out);
    ASSERT_TRUE(report.IsObject());
    EXPECT_NEAR(report["rotation"]["maxError"].GetDouble(), 2.0 * std::sin(0.05), 1e-6);
    EXPECT_NEAR(report["rotation"]["maxErrorDegrees"].GetDouble(), 5.7296, 1e-3);
}

// optimise, inspect and compare count the same keys of the same files: translation, rotation and
// weights keys, the filler keys of joints the clip does not animate apart.
TEST(ComparePromiseTest, EverySubcommandCountsTheSameKeys) {
    const fixture::TempDir dir;
    const std::string skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb).string();
    const std::string original = cli_test::Clip({.withoutSpineChannel = true})
                                     .WriteFile(dir.File("original.glb"), Container::Glb)
                                     .string();
    const std::string optimised = dir.File("optimised.glb.gz").string();
    const auto run = RunClipwright({"--json", "-l", "4", "-s", skeleton, "-o", optimised, original});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = cli_test::JsonLines(run.out);
    ASSERT_FALSE(lines.empty());
    const auto& file = lines[0];

    const auto compare = OnlyLine(RunClipwright({"compare", "--json", original, optimised}).out);
    ASSERT_TRUE(compare.IsObject());
    const auto inspected = cli_test::JsonLines(RunClipwright({"inspect", "--json", original, optimised}).out);
    ASSERT_EQ(inspected.size(), 2u);
    const auto& before = inspected[0]["animations"][0]["keys"];
    const auto& after = inspected[1]["animations"][0]["keys"];

    EXPECT_EQ(file["keysBefore"].GetUint64(), compare["keys"]["original"].GetUint64());
    EXPECT_EQ(file["keysBefore"].GetUint64(), before["total"].GetUint64());
    EXPECT_EQ(file["keysAfter"].GetUint64(), compare["keys"]["optimised"].GetUint64());
    EXPECT_EQ(file["keysAfter"].GetUint64(), after["total"].GetUint64());
    // Spine is not animated and Head only slides: the output holds their three missing channels as one
    // filler key each, counted apart.
    EXPECT_EQ(file["fillerKeysAfter"].GetUint64(), 3u);
    EXPECT_EQ(compare["fillerKeys"]["optimised"].GetUint64(), 3u);
    EXPECT_EQ(after["filler"].GetUint64(), 3u);
    EXPECT_EQ(before["filler"].GetUint64(), 0u);
    EXPECT_EQ(before["total"].GetUint64(),
              before["translation"].GetUint64() + before["rotation"].GetUint64() + before["weights"].GetUint64());
    EXPECT_GT(before["weights"].GetUint64(), 0u);

    const auto human = RunClipwright({"-l", "4", "-s", skeleton, "-o", optimised, original});
    EXPECT_NE(human.out.find(", keys " + std::to_string(file["keysBefore"].GetUint64()) + " -> " +
                             std::to_string(file["keysAfter"].GetUint64()) + " + 3 filler keys,"),
              std::string::npos)
        << human.out;
}

TEST(ComparePromiseTest, AnAdditiveOutputComparedAsPosesGetsTheHint) {
    const std::filesystem::path examples = CLIPWRIGHT_EXAMPLES_DIR;
    const std::string skeleton = (examples / "skeleton.glb").string();
    const std::string clip = (examples / "clip.glb.gz").string();
    const fixture::TempDir dir;
    const std::string additive = dir.File("additive.glb.gz").string();
    const std::string poses = dir.File("poses.glb.gz").string();
    ASSERT_EQ(RunClipwright({"-a", "-l", "4", "-s", skeleton, "-o", additive, clip}).exitCode, 0);
    ASSERT_EQ(RunClipwright({"-l", "4", "-s", skeleton, "-o", poses, clip}).exitCode, 0);
    const std::string hint = "hint: this looks like an additive clip: use --additive --skeleton SKELETON\n";

    EXPECT_NE(RunClipwright({"compare", clip, additive}).out.find(hint), std::string::npos);
    const auto report = OnlyLine(RunClipwright({"compare", "--json", clip, additive}).out);
    ASSERT_TRUE(report.IsObject());
    EXPECT_TRUE(report["looksAdditive"].GetBool());
    EXPECT_EQ(RunClipwright({"compare", "--additive", "--skeleton", skeleton, clip, additive}).out.find(hint),
              std::string::npos);
    EXPECT_EQ(RunClipwright({"compare", clip, poses}).out.find(hint), std::string::npos);
}

}  // namespace
