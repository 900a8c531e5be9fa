/*
 * Runs the compare command on pairs of files and checks its JSON report, its readable text and its
 * exit codes. Most tests set the fixture's unchanged clip against a second file: a copy, a clip
 * with known changes, or one that cannot be compared. Because the changes are chosen by hand, the
 * expected errors, joints and times follow from the fixture's own numbers. One test instead
 * optimises the example clip first and then compares the result with its source.
 */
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
using fixture::Storage;

// For comparisons that should succeed: it expects exit code 0 and exactly one line of JSON.
// Without any line it returns a null document, which callers catch with IsObject before reading
// members. Tests of failing runs call RunClipwright themselves.
rapidjson::Document CompareJson(const std::string& original, const std::string& optimised) {
    const auto result = RunClipwright({"compare", "--json", original, optimised});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    auto lines = cli_test::JsonLines(result.out);
    EXPECT_EQ(lines.size(), 1u) << result.out;
    return lines.empty() ? rapidjson::Document() : std::move(lines[0]);
}

class CompareCommandTest : public ::testing::Test {
protected:
    // Declared before `original`, whose initialiser writes into this directory; the other order
    // would use it before it is constructed.
    fixture::TempDir dir;
    std::string original = cli_test::Clip().WriteFile(dir.File("original.glb"), Container::Glb).string();
};

TEST_F(CompareCommandTest, AClipAgainstItselfCostsNothing) {
    // Same animation, but as gzipped JSON instead of binary glTF, so the files differ in bytes
    // while every key must still read back the same.
    const std::string copy = cli_test::Clip().WriteFile(dir.File("copy.gltf"), Container::Json, Storage::Gzip).string();
    const auto report = CompareJson(original, copy);
    ASSERT_TRUE(report.IsObject());
    for (const char* kind : {"translation", "rotation", "weights"}) {
        SCOPED_TRACE(kind);
        // Without this, a kind that was skipped altogether would also pass with an error of 0.
        EXPECT_GT(report[kind]["curves"].GetUint64(), 0u);
        EXPECT_EQ(report[kind]["maxError"].GetDouble(), 0.0);
        // With no error anywhere there is no worst moment to name, so the time is null rather than
        // 0, which would be a real key time.
        EXPECT_TRUE(report[kind]["time"].IsNull());
    }
    EXPECT_EQ(report["keys"]["original"].GetUint64(), report["keys"]["optimised"].GetUint64());
    // Sizes are those of the files on disk, so the copy counts with its compressed size.
    EXPECT_EQ(report["bytes"]["original"].GetUint64(), std::filesystem::file_size(original));
    EXPECT_EQ(report["bytes"]["optimised"].GetUint64(), std::filesystem::file_size(copy));
    EXPECT_EQ(report["onlyInOriginal"].Size(), 0u);
    EXPECT_EQ(report["onlyInOptimised"].Size(), 0u);
}

TEST_F(CompareCommandTest, KeysMovedByKnownAmountsAreReportedWhereTheyWereMoved) {
    constexpr float kTurn = 0.1f;
    // Each change hits a different curve, so none hides another. The shifts 0.25 and 0.125 are
    // exact in binary, which keeps float rounding out of the expected values.
    const std::string changed = cli_test::Clip({.headShift = 0.25f, .hipsTurn = kTurn, .jawOpenShift = -0.125f,
                                                .withoutSpineChannel = true})
                                    .WriteFile(dir.File("changed.glb"), Container::Glb)
                                    .string();
    const auto report = CompareJson(original, changed);
    ASSERT_TRUE(report.IsObject());

    EXPECT_NEAR(report["translation"]["maxError"].GetDouble(), 0.25, 1e-6);
    EXPECT_STREQ(report["translation"]["joint"].GetString(), "Head");
    EXPECT_DOUBLE_EQ(report["translation"]["time"].GetDouble(), 0.5);
    // Spine's turn to 0.3 rad, only in the original, is measured against the changed file's Spine at
    // rest and outweighs the Hips turn.
    EXPECT_NEAR(report["rotation"]["maxError"].GetDouble(), 2.0 * std::sin(0.3 / 2.0), 1e-6);
    EXPECT_STREQ(report["rotation"]["joint"].GetString(), "Spine");
    EXPECT_DOUBLE_EQ(report["rotation"]["time"].GetDouble(), 1.0);
    EXPECT_EQ(report["rotation"]["restPoseCurves"].GetUint64(), 1u);
    // The weight falls from 1.0 to 0.875; the error is reported as a size, without the sign of the
    // shift.
    EXPECT_NEAR(report["weights"]["maxError"].GetDouble(), 0.125, 1e-6);
    EXPECT_STREQ(report["weights"]["target"].GetString(), "jawOpen");
    EXPECT_DOUBLE_EQ(report["weights"]["time"].GetDouble(), 1.0);

    ASSERT_EQ(report["onlyInOriginal"].Size(), 1u);
    EXPECT_STREQ(report["onlyInOriginal"][0]["target"].GetString(), "Spine");
    EXPECT_STREQ(report["onlyInOriginal"][0]["path"].GetString(), "rotation");
    // A curve found in one file only still counts as checked when it could be measured against the
    // other file's rest pose.
    EXPECT_TRUE(report["onlyInOriginal"][0]["checked"].GetBool());
    EXPECT_EQ(report["onlyInOptimised"].Size(), 0u);

    // Every moved curve, largest first, each where it was moved.
    struct Worst {
        const char* target;
        const char* path;
        double error;
        double time;
        const char* comparedWith;
    };
    // Ranked by the bare number across all kinds: 0.2989, 0.25, 0.125, 0.09996. Changing one of
    // the shifts above can therefore change this order too.
    const std::vector<Worst> worst = {
        {"Spine", "rotation", 2.0 * std::sin(0.3 / 2.0), 1.0, "optimisedRestPose"},
        {"Head", "translation", 0.25, 0.5, "curve"},
        {"jawOpen", "weights", 0.125, 1.0, "curve"},
        {"Hips", "rotation", 2.0 * std::sin(kTurn / 2.0), 0.5, "curve"},
    };
    // Exactly four entries also shows that curves without error, such as the Hips translation, are
    // not listed. The loop below relies on the sizes being equal.
    ASSERT_EQ(report["worst"].Size(), worst.size());
    for (std::size_t i = 0; i < worst.size(); ++i) {
        SCOPED_TRACE(worst[i].target);
        const auto& curve = report["worst"][static_cast<rapidjson::SizeType>(i)];
        EXPECT_STREQ(curve["target"].GetString(), worst[i].target);
        EXPECT_STREQ(curve["path"].GetString(), worst[i].path);
        EXPECT_NEAR(curve["maxError"].GetDouble(), worst[i].error, 1e-6);
        EXPECT_DOUBLE_EQ(curve["time"].GetDouble(), worst[i].time);
        EXPECT_STREQ(curve["comparedWith"].GetString(), worst[i].comparedWith);
    }

    // The same comparison without --json, to check that the readable text names the same joint,
    // time and missing curve.
    const auto human = RunClipwright({"compare", original, changed});
    EXPECT_EQ(human.exitCode, 0);
    EXPECT_NE(human.out.find("translation: largest error 0.25 m at Head, 0.5 s"), std::string::npos) << human.out;
    EXPECT_NE(human.out.find("only in original (1): Spine rotation"), std::string::npos) << human.out;
}

TEST_F(CompareCommandTest, ALevelFourOutputStaysWithinTwiceItsTolerance) {
    const std::filesystem::path examples = CLIPWRIGHT_EXAMPLES_DIR;
    const std::string optimised = dir.File("optimised.glb.gz").string();
    const auto run = RunClipwright({"-l", "4", "-s", (examples / "skeleton.glb").string(), "-o", optimised,
                                    (examples / "clip.glb.gz").string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    const auto report = CompareJson((examples / "clip.glb.gz").string(), optimised);
    ASSERT_TRUE(report.IsObject());
    EXPECT_EQ(report["translation"]["curves"].GetUint64(), 30u);
    EXPECT_LE(report["translation"]["maxError"].GetDouble(), 2e-5);
    // Within tolerance is not enough, since an output that dropped no keys would pass too; fewer
    // than half the keys must remain.
    EXPECT_LT(report["keys"]["optimised"].GetUint64(), report["keys"]["original"].GetUint64() / 2);
    // Morph weights pass through unreduced; targets that never leave 0 are not exported.
    EXPECT_LE(report["weights"]["maxError"].GetDouble(), 1e-6);
    // Makes sure the loop below has entries to look at; each must be a weights curve, so a lost
    // translation or rotation curve fails the test.
    EXPECT_GT(report["onlyInOriginal"].Size(), 0u);
    for (const auto& curve : report["onlyInOriginal"].GetArray()) {
        EXPECT_STREQ(curve["path"].GetString(), "weights");
    }
}

TEST_F(CompareCommandTest, AFileThatCannotTakePartIsNamedAndFails) {
    const std::string skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb).string();
    // The skeleton file loads but has nodes only. With --json the failure is still one JSON line
    // on the standard output, with "ok" false and the file's name in the error.
    const auto noAnimation = RunClipwright({"compare", "--json", original, skeleton});
    EXPECT_EQ(noAnimation.exitCode, 1);
    const auto lines = cli_test::JsonLines(noAnimation.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines[0]["ok"].GetBool());
    EXPECT_NE(std::string(lines[0]["error"].GetString()).find("skeleton.glb: file holds no animation"),
              std::string::npos);

    // This path is never written. Without --json the message goes to the error stream, and it must
    // say which of the two files was at fault.
    const auto missing = RunClipwright({"compare", dir.File("missing.glb").string(), original});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("missing.glb"), std::string::npos) << missing.err;
}

}  // namespace
