// compare --additive: the optimised file holds deltas from a skeleton's rest pose, composed back onto
// it (translation rest + delta, rotation rest × delta) before comparing.

#include <gtest/gtest.h>

#include <array>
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

using Quaternion = std::array<double, 4>;  // x, y, z, w

Quaternion AboutX(double angle) { return {std::sin(angle / 2), 0, 0, std::cos(angle / 2)}; }
Quaternion AboutZ(double angle) { return {0, 0, std::sin(angle / 2), std::cos(angle / 2)}; }

// Hamilton product: as a rotation, the result applies b first and then a. The order of the
// arguments matters, and a rest pose belongs on the left to match rest × delta.
Quaternion Multiply(const Quaternion& a, const Quaternion& b) {
    return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
            a[3] * b[1] + a[1] * b[3] + a[2] * b[0] - a[0] * b[2],
            a[3] * b[2] + a[2] * b[3] + a[0] * b[1] - a[1] * b[0],
            a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

// The conjugate equals the inverse only for unit quaternions, which AboutX and AboutZ produce
// because sin² + cos² = 1.
Quaternion Conjugate(const Quaternion& q) { return {-q[0], -q[1], -q[2], q[3]}; }

// A rest rotation about x and keys about z do not commute, so composing in the wrong order is seen.
const Quaternion kHipsRest = AboutX(0.5);
const std::array<float, 3> kHipsRestTranslation{0.0f, 1.0f, 0.0f};
const std::array<float, 3> kHeadRestTranslation{0.0f, 0.3f, 0.0f};
// Radians about z, one for each entry of kTimes; the two lists must keep the same length, since
// every turn becomes one rotation key.
const std::vector<double> kHipsTurns{0.0, 0.4, 0.8};
const std::vector<float> kTimes{0.0f, 0.5f, 1.0f};

// The maths runs in double and is rounded to float once, here, so rounding stays far below the
// 1e-6 the tests allow.
std::array<float, 4> ToFloats(const Quaternion& q) {
    return {static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]), static_cast<float>(q[3])};
}

// Hips is node 0 and Head, when present, node 1. Leaving Head out gives a skeleton that lacks a
// joint the clip has.
fixture::GltfBuilder Skeleton(bool withHead) {
    fixture::GltfBuilder builder;
    builder.AddNode({.name = "Hips", .translation = kHipsRestTranslation, .rotation = ToFloats(kHipsRest)});
    if (withHead) {
        builder.AddNode({.name = "Head", .translation = kHeadRestTranslation});
    }
    return builder;
}

// Hips rises and turns about z on top of its rest rotation; Head holds its rest pose.
fixture::GltfBuilder Original() {
    // Starts from the full skeleton, so the nodes carry the rest poses. Head gets no channel, and
    // its node's rest translation of 0.3 is what a comparison has to go by.
    fixture::GltfBuilder builder = Skeleton(true);
    const std::size_t animation = builder.AddAnimation("clip");
    builder.AddChannel(animation, 0, "translation", kTimes, {0, 1, 0, 0, 1.1f, 0, 0, 1.3f, 0});
    std::vector<float> rotations;
    for (const double turn : kHipsTurns) {
        // The rest rotation is on the left, so the key is the turn applied within the rest pose,
        // the same order in which a delta is composed back.
        const std::array<float, 4> key = ToFloats(Multiply(kHipsRest, AboutZ(turn)));
        rotations.insert(rotations.end(), key.begin(), key.end());
    }
    builder.AddChannel(animation, 0, "rotation", kTimes, rotations);
    return builder;
}

// The original's deltas as the library builds them, with `hipsShift` added to y of the Hips
// translation delta at 0.5 s; Head gets the library's filler deltas.
fixture::GltfBuilder AdditiveOutput(float hipsShift) {
    fixture::GltfBuilder builder;
    builder.AddNode({.name = "Hips"});
    builder.AddNode({.name = "Head"});
    const std::size_t animation = builder.AddAnimation("Animation");
    std::vector<float> rotations;
    for (const double turn : kHipsTurns) {
        // Rest inverse times the original key leaves only the turn: for 0.8 rad the delta is again
        // AboutZ(0.8). It is worked out from the full key to follow the definition of a delta.
        const std::array<float, 4> key =
            ToFloats(Multiply(Conjugate(kHipsRest), Multiply(kHipsRest, AboutZ(turn))));
        rotations.insert(rotations.end(), key.begin(), key.end());
    }
    builder.AddChannel(animation, 0, "rotation", kTimes, rotations);
    // The original heights 1, 1.1 and 1.3 less the rest height 1 give 0, 0.1 and 0.3. A shift of
    // 0.25 makes the middle delta 0.35, which composes to 1.35 instead of 1.1.
    builder.AddChannel(animation, 0, "translation", kTimes, {0, 0, 0, 0, 0.1f + hipsShift, 0, 0, 0.3f, 0});
    // An identity rotation and, below, a zero translation, with one key each: composed onto any
    // rest pose they leave it as it is.
    builder.AddChannel(animation, 1, "rotation", {0.0001f}, {0, 0, 0, 1});
    builder.AddChannel(animation, 1, "translation", {0.0001f}, {0, 0, 0});
    return builder;
}

// Writes the original once per test and the skeleton and additive file on each CompareJson call,
// so a test can vary the delta or the skeleton without touching the original.
class CompareAdditiveTest : public ::testing::Test {
protected:
    rapidjson::Document CompareJson(const std::vector<std::string>& options, float hipsShift = 0.0f,
                                    bool skeletonHasHead = true) {
        const std::string skeleton =
            Skeleton(skeletonHasHead).WriteFile(dir.File("skeleton.glb"), Container::Glb).string();
        const std::string optimised =
            AdditiveOutput(hipsShift).WriteFile(dir.File("additive.glb"), Container::Glb).string();
        std::vector<std::string> arguments{"compare", "--json"};
        for (const std::string& option : options) {
            // The skeleton's path is known only once the temporary directory exists, so tests
            // write the placeholder SKELETON and it is swapped for the path here.
            arguments.push_back(option == "SKELETON" ? skeleton : option);
        }
        arguments.insert(arguments.end(), {original, optimised});
        const auto result = RunClipwright(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        auto lines = cli_test::JsonLines(result.out);
        // A default Document is null, so the callers' IsObject check stops the test before it
        // reads members that are not there.
        return lines.size() == 1 ? std::move(lines[0]) : rapidjson::Document();
    }

    // Must stay declared before `original`: members are initialised in order of declaration, and
    // the initialiser of `original` asks this directory for a path.
    fixture::TempDir dir;
    std::string original = Original().WriteFile(dir.File("original.glb"), Container::Glb).string();
};

TEST_F(CompareAdditiveTest, DeltasComposedOntoTheSkeletonGiveTheOriginalBack) {
    const auto report = CompareJson({"--additive", "--skeleton", "SKELETON"});
    ASSERT_TRUE(report.IsObject());
    EXPECT_STREQ(report["additiveSkeleton"].GetString(), dir.File("skeleton.glb").string().c_str());
    EXPECT_LE(report["translation"]["maxError"].GetDouble(), 1e-6);
    EXPECT_LE(report["rotation"]["maxError"].GetDouble(), 1e-6);
    // Only Hips has a rotation channel in both files. Head's is in the optimised file alone, so it
    // counts as a rest pose curve below.
    EXPECT_EQ(report["rotation"]["curves"].GetUint64(), 1u);
    // Head's filler deltas compose onto its rest pose, which the original's Head node holds.
    EXPECT_EQ(report["rotation"]["restPoseCurves"].GetUint64(), 1u);
    EXPECT_EQ(report["uncomposedJoints"].Size(), 0u);
}

TEST_F(CompareAdditiveTest, AWrongDeltaIsReportedWhereItIs) {
    const auto report = CompareJson({"-a", "-s", "SKELETON"}, 0.25f);
    ASSERT_TRUE(report.IsObject());
    // Composing a translation is an addition, so an error in the delta reaches the pose unchanged:
    // 0.25 in, 0.25 out, at the joint and key where it was put.
    EXPECT_NEAR(report["translation"]["maxError"].GetDouble(), 0.25, 1e-6);
    EXPECT_STREQ(report["translation"]["joint"].GetString(), "Hips");
    EXPECT_DOUBLE_EQ(report["translation"]["time"].GetDouble(), 0.5);
}

TEST_F(CompareAdditiveTest, WithoutTheModeTheDeltasAreComparedAsPoses) {
    const auto report = CompareJson({});
    ASSERT_TRUE(report.IsObject());
    EXPECT_TRUE(report["additiveSkeleton"].IsNull());
    // Hips heights 1, 1.1 and 1.3 now meet the bare deltas 0, 0.1 and 0.3, which is 1.0 off at
    // every key. Head is only 0.3 off and does not decide the maximum.
    EXPECT_NEAR(report["translation"]["maxError"].GetDouble(), 1.0, 1e-6);
    // What is missing is the rest turn of 0.5 rad, an error of 2 sin(0.25), about 0.495.
    EXPECT_GT(report["rotation"]["maxError"].GetDouble(), 0.4);
}

TEST_F(CompareAdditiveTest, JointsTheSkeletonLacksAreNamedAndLeftUncomposed) {
    // The last argument drops Head from the skeleton, while both compared files still have it.
    // Hips is composed as before, so the remaining error comes from Head alone.
    const auto report = CompareJson({"--additive", "--skeleton", "SKELETON"}, 0.0f, false);
    ASSERT_TRUE(report.IsObject());
    ASSERT_EQ(report["uncomposedJoints"].Size(), 1u);
    EXPECT_STREQ(report["uncomposedJoints"][0].GetString(), "Head");
    // Head's zero translation delta now stands for the origin, 0.3 m from the original's Head.
    EXPECT_NEAR(report["translation"]["maxError"].GetDouble(), 0.3, 1e-6);
    EXPECT_STREQ(report["translation"]["joint"].GetString(), "Head");
}

TEST_F(CompareAdditiveTest, TheLibrarysAdditiveOutputStaysWithinTwiceItsTolerance) {
    const std::filesystem::path examples = CLIPWRIGHT_EXAMPLES_DIR;
    const std::string skeleton = (examples / "skeleton.glb").string();
    const std::string clip = (examples / "clip.glb.gz").string();
    const std::string optimised = dir.File("additive.glb.gz").string();
    const auto run = RunClipwright({"-a", "-l", "4", "-s", skeleton, "-o", optimised, clip});
    // The second run reads the file this one writes, so a failure here has to end the test.
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    const auto result = RunClipwright({"compare", "--json", "--additive", "--skeleton", skeleton, clip, optimised});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto report = cli_test::JsonLines(result.out);
    ASSERT_EQ(report.size(), 1u);
    // A fixed count makes sure the curves were really compared; with none matched, the error
    // bounds below would hold without proving anything.
    EXPECT_EQ(report[0]["translation"]["curves"].GetUint64(), 30u);
    EXPECT_LE(report[0]["translation"]["maxError"].GetDouble(), 2e-5);
    EXPECT_LE(report[0]["rotation"]["maxError"].GetDouble(), 2e-3);
}

TEST(CompareAdditiveUsageTest, TheModeAndTheSkeletonComeTogether) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"compare", "--additive", "a.glb", "b.glb"},
          std::vector<std::string>{"compare", "--skeleton", "s.glb", "a.glb", "b.glb"}}) {
        SCOPED_TRACE(arguments[1]);
        const auto result = RunClipwright(arguments);
        // Exit code 2 marks wrong usage. The files named above are not created here, and a file
        // that cannot be loaded gives 1, so 2 shows that the arguments themselves were refused.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("see clipwright compare --help"), std::string::npos) << result.err;
    }
    const auto help = RunClipwright({"compare", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("nonsense"), std::string::npos) << help.out;
}

}  // namespace
