// compare on curves only one file holds: each is checked against the other file's rest pose, so the
// one-key filler channels the library writes for joints a clip does not animate are proved too.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "cli_fixtures.h"
#include "preview_fixtures.h"
#include "run_command.h"
#include "support/temp_files.h"

namespace {

using cli_test::RunClipwright;
using fixture::Container;
using preview_test::TurnAboutX;

constexpr float kFillerTime = 0.0001f;
constexpr float kTailTilt = 0.3f;  // radians about x of Tail's rest rotation
constexpr float kSpineTurn = 0.3f;

// Hips rises, Spine turns about z; Tail stands at a rest pose of its own and is not animated. Tail is
// named by its "original_name" extras, and an earlier node of that name is not the one the library
// fills the joint from: that is the last.
fixture::GltfBuilder Original() {
    fixture::GltfBuilder builder;
    builder.AddNode({.name = "Hips", .translation = {{0, 1, 0}}});
    builder.AddNode({.name = "Spine"});
    builder.AddNode({.name = "Tail", .translation = {{9, 9, 9}}});
    builder.AddNode({.name = "tail_01",
                     .translation = {{0, 0.5f, -0.2f}},
                     .rotation = TurnAboutX(kTailTilt),
                     .originalName = "Tail"});
    const std::size_t animation = builder.AddAnimation("clip");
    builder.AddChannel(animation, 0, "translation", {0.0f, 1.0f}, {0, 1, 0, 0, 1.2f, 0});
    builder.AddChannel(animation, 1, "rotation", {0.0f, 1.0f},
                       {0, 0, 0, 1, 0, 0, std::sin(kSpineTurn / 2), std::cos(kSpineTurn / 2)});
    return builder;
}

// What to get wrong in the optimised file.
struct Edits {
    float tailShift = 0.0f;  // added to y of Tail's translation filler
    float tailTurn = 0.0f;   // radians about x added to Tail's rotation filler
    bool withoutSpine = false;
    std::optional<float> heldWeight;  // a weights channel the original lacks, holding cheekPuffL here
    bool withExtraJoint = false;      // a joint the original has no node for
};

// The original as the library writes it: nodes without transforms, both curves of every joint, and
// one-key fillers holding the rest pose where the clip has no keys.
fixture::GltfBuilder Optimised(const Edits& edits) {
    fixture::GltfBuilder builder;
    builder.AddNode({.name = "Hips"});
    builder.AddNode({.name = "Spine"});
    builder.AddNode({.name = "Tail"});
    const std::size_t animation = builder.AddAnimation("Animation");
    builder.AddChannel(animation, 0, "rotation", {kFillerTime}, {0, 0, 0, 1});
    builder.AddChannel(animation, 0, "translation", {0.0f, 1.0f}, {0, 1, 0, 0, 1.2f, 0});
    if (!edits.withoutSpine) {
        builder.AddChannel(animation, 1, "rotation", {0.0f, 1.0f},
                           {0, 0, 0, 1, 0, 0, std::sin(kSpineTurn / 2), std::cos(kSpineTurn / 2)});
    }
    builder.AddChannel(animation, 1, "translation", {kFillerTime}, {0, 0, 0});
    const std::array<float, 4> tail = TurnAboutX(kTailTilt + edits.tailTurn);
    builder.AddChannel(animation, 2, "rotation", {kFillerTime}, {tail.begin(), tail.end()});
    builder.AddChannel(animation, 2, "translation", {kFillerTime}, {0, 0.5f + edits.tailShift, -0.2f});
    if (edits.withExtraJoint) {
        builder.AddNode({.name = "Extra"});
        builder.AddChannel(animation, 3, "translation", {kFillerTime}, {0, 0, 0});
    }
    if (edits.heldWeight) {
        builder.AddMesh("_MorphTarget_", {"cheekPuffL"});
        const std::size_t holder = builder.AddNode({.name = "_MorphTarget_", .mesh = 0});
        builder.AddChannel(animation, holder, "weights", {0.0f, 1.0f}, {*edits.heldWeight, *edits.heldWeight});
    }
    return builder;
}

rapidjson::Document CompareJson(const fixture::TempDir& dir, const Edits& edits) {
    const std::string original = Original().WriteFile(dir.File("original.glb"), Container::Glb).string();
    const std::string optimised = Optimised(edits).WriteFile(dir.File("optimised.glb"), Container::Glb).string();
    const auto result = RunClipwright({"compare", "--json", original, optimised});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    auto lines = cli_test::JsonLines(result.out);
    return lines.size() == 1 ? std::move(lines[0]) : rapidjson::Document();
}

TEST(CompareRestPoseTest, FillerCurvesAreCheckedAgainstTheOtherFilesRestPose) {
    struct Case {
        const char* name;
        Edits edits;
        const char* kind;
        double error;
        const char* joint;  // null when the error is 0
        double time;
    };
    const double chord = [](double angle) { return 2.0 * std::sin(angle / 2.0); }(0.2);
    const std::vector<Case> cases = {
        {"fillers holding the rest pose", {}, "translation", 0.0, nullptr, 0.0},
        {"a translation filler off its rest pose", {.tailShift = 0.25f}, "translation", 0.25, "Tail", kFillerTime},
        {"a rotation filler off its rest pose", {.tailTurn = 0.2f}, "rotation", chord, "Tail", kFillerTime},
        {"a curve only the original holds", {.withoutSpine = true}, "rotation", 2.0 * std::sin(kSpineTurn / 2.0),
         "Spine", 1.0},
        {"a weight only the optimised file holds", {.heldWeight = 0.5f}, "weights", 0.5, "cheekPuffL", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fixture::TempDir dir;
        const auto report = CompareJson(dir, c.edits);
        ASSERT_TRUE(report.IsObject());
        const auto& kind = report[c.kind];
        EXPECT_NEAR(kind["maxError"].GetDouble(), c.error, 1e-6);
        if (c.joint == nullptr) {
            EXPECT_TRUE(kind["joint"].IsNull());
        } else {
            EXPECT_STREQ(kind[std::string(c.kind) == "weights" ? "target" : "joint"].GetString(), c.joint);
            EXPECT_NEAR(kind["time"].GetDouble(), c.time, 1e-9);
        }
        // Hips rotation and both Tail curves are fillers of the optimised file; Spine translation is one
        // too, the original's Spine standing at the origin.
        EXPECT_EQ(report["translation"]["restPoseCurves"].GetUint64(), 2u);
        EXPECT_EQ(report["rotation"]["restPoseCurves"].GetUint64(), c.edits.withoutSpine ? 3u : 2u);
        for (const auto& curve : report["onlyInOptimised"].GetArray()) {
            EXPECT_TRUE(curve["checked"].GetBool()) << curve["target"].GetString();
        }
    }
}

TEST(CompareRestPoseTest, ACurveWhoseJointTheOtherFileLacksIsListedAsNotChecked) {
    const fixture::TempDir dir;
    const auto report = CompareJson(dir, {.withExtraJoint = true});
    ASSERT_TRUE(report.IsObject());
    EXPECT_EQ(report["translation"]["restPoseCurves"].GetUint64(), 2u);
    const auto& only = report["onlyInOptimised"];
    ASSERT_EQ(only.Size(), 5u);
    EXPECT_STREQ(only[4]["target"].GetString(), "Extra");
    EXPECT_FALSE(only[4]["checked"].GetBool());

    const auto human =
        RunClipwright({"compare", dir.File("original.glb").string(), dir.File("optimised.glb").string()});
    EXPECT_EQ(human.exitCode, 0) << human.err;
    EXPECT_NE(human.out.find("translation: largest error 0 m (1 curve, 2 against the rest pose)"), std::string::npos)
        << human.out;
    EXPECT_NE(human.out.find("not checked, the original has no node of that name (1): Extra translation\n"),
              std::string::npos)
        << human.out;
}

TEST(CompareRestPoseTest, NamesSeveralNodesBearAreListedWithWhatTheyMean) {
    const fixture::TempDir dir;
    const auto report = CompareJson(dir, {});
    ASSERT_TRUE(report.IsObject());
    ASSERT_EQ(report["duplicateNames"].Size(), 1u);
    EXPECT_STREQ(report["duplicateNames"][0]["name"].GetString(), "Tail");
    EXPECT_EQ(report["duplicateNames"][0]["nodes"].GetUint64(), 2u);

    const auto human =
        RunClipwright({"compare", dir.File("original.glb").string(), dir.File("optimised.glb").string()});
    EXPECT_NE(human.out.find("note: 2 nodes are named Tail: the optimised clip holds the last one's rest pose\n"),
              std::string::npos)
        << human.out;
}

}  // namespace
