/*
 * Runs the inspect command on small clips made by a builder and checks both of its reports, the
 * JSON lines and the text for people. Each test writes its files to a temporary folder of its own,
 * runs the command, then checks the exit code and the output. Expected numbers follow from the key
 * lists given to the builder, so a change to InspectedClip() needs matching changes in the first
 * test. The other tests cover names holding control characters and files that cannot be loaded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cli_fixtures.h"
#include "run_command.h"
#include "support/bytes.h"
#include "support/temp_files.h"

namespace {

using cli_test::RunClipwright;
using fixture::Container;
using fixture::Storage;

// Channels of every path with 2 to 5 keys, a CUBICSPLINE channel without tangents, unreadable, and a
// face whose jawOpen moves while browLowererL stays at 0.5; a second animation follows.
fixture::GltfBuilder InspectedClip() {
    fixture::GltfBuilder builder;
    builder.AddMesh("face", {"jawOpen", "browLowererL"});
    builder.AddNode({.name = "Hips"});
    builder.AddNode({.name = "Head.001", .originalName = "Head"});
    builder.AddNode({.name = "Face", .mesh = 0});
    builder.AddNode({.name = "Hips"});
    const std::size_t animation = builder.AddAnimation("walk");
    builder.AddChannel(animation, 0, "translation", {0, 1, 2}, {0, 0, 0, 1, 0, 0, 2, 0, 0});
    // Five keys of three components. The last key, at 4.5 s, is the latest of this animation and
    // so sets its expected duration.
    builder.AddChannel(animation, 1, "translation", {0, 1, 2, 3, 4.5f}, std::vector<float>(15, 0.0f));
    builder.AddChannel(animation, 0, "rotation", {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1});
    builder.AddChannel(animation, 1, "scale", {0, 1, 2, 3}, std::vector<float>(12, 1.0f));
    // Values run key by key, one weight per target: jawOpen gets 0, 0.5, 1 and browLowererL gets
    // 0.5 at all three keys.
    builder.AddChannel(animation, 2, "weights", {0, 1, 2}, {0.0f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f});
    // A cubic spline stores in-tangent, value and out-tangent for each key, so two rotation keys
    // need 2 * 3 * 4 = 24 floats. Only 8 are given, which makes the channel unreadable.
    builder.AddChannel(animation, 1, "rotation", {0, 1}, std::vector<float>(8, 0.0f), "CUBICSPLINE");
    // Durations are per animation: the 9 s here must not show up in the 4.5 s expected for the
    // first one.
    const std::size_t second = builder.AddAnimation("idle");
    builder.AddChannel(second, 0, "translation", {0, 9}, {0, 0, 0, 1, 1, 1});
    return builder;
}

TEST(InspectCommandTest, SummarisesChannelsKeysAndMovingMorphTargets) {
    const fixture::TempDir dir;
    const std::string file = InspectedClip().WriteFile(dir.File("walk.glb"), Container::Glb, Storage::Zlib).string();

    const auto result = RunClipwright({"inspect", "--json", file});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto lines = cli_test::JsonLines(result.out);
    ASSERT_EQ(lines.size(), 1u);
    const auto& summary = lines[0];
    EXPECT_TRUE(summary["ok"].GetBool());
    EXPECT_STREQ(summary["compression"].GetString(), "zlib");
    EXPECT_EQ(summary["nodes"].GetUint64(), 4u);
    EXPECT_EQ(summary["joints"].GetUint64(), 3u);  // Hips twice; Head.001 is Head
    ASSERT_EQ(summary["animations"].Size(), 2u);

    const auto& walk = summary["animations"][0];
    EXPECT_STREQ(walk["name"].GetString(), "walk");
    EXPECT_DOUBLE_EQ(walk["duration"].GetDouble(), 4.5);
    EXPECT_EQ(walk["channels"]["translation"].GetUint64(), 2u);
    // The unreadable channel is still counted under its path, but has no part in the key counts
    // below.
    EXPECT_EQ(walk["channels"]["rotation"].GetUint64(), 2u);
    EXPECT_EQ(walk["channels"]["scale"].GetUint64(), 1u);
    EXPECT_EQ(walk["channels"]["weights"].GetUint64(), 1u);
    EXPECT_EQ(walk["unreadableChannels"].GetUint64(), 1u);
    // Readable channels hold 3, 5, 2, 4 and 3 keys.
    EXPECT_EQ(walk["keysPerChannel"]["min"].GetUint64(), 2u);
    // Sorted, the counts are 2, 3, 3, 4, 5, so the middle one is 3.
    EXPECT_EQ(walk["keysPerChannel"]["median"].GetUint64(), 3u);
    EXPECT_EQ(walk["keysPerChannel"]["max"].GetUint64(), 5u);
    const auto& targets = walk["morphTargets"];
    ASSERT_EQ(targets.Size(), 2u);
    EXPECT_STREQ(targets[0]["name"].GetString(), "jawOpen");
    EXPECT_TRUE(targets[0]["moves"].GetBool());
    EXPECT_STREQ(targets[1]["name"].GetString(), "browLowererL");
    EXPECT_FALSE(targets[1]["moves"].GetBool());
    EXPECT_DOUBLE_EQ(summary["animations"][1]["duration"].GetDouble(), 9.0);

    const auto human = RunClipwright({"inspect", file});
    ASSERT_EQ(human.exitCode, 0);
    EXPECT_NE(human.out.find("compression zlib"), std::string::npos) << human.out;
    EXPECT_NE(human.out.find("1 moving: jawOpen; still: browLowererL"), std::string::npos) << human.out;
}

// An animation or morph target name holding an escape sequence or a newline is written as the JSON
// report writes it, as in the other human reports: the summary keeps its lines and nothing reaches the
// terminal as a control sequence.
TEST(InspectCommandTest, NamesWithControlCharactersAreEscapedInTheHumanReport) {
    fixture::GltfBuilder builder;
    builder.AddMesh("face", {"jaw\x1b[31m\nOpen", "brow\nDown"});
    builder.AddNode({.name = "Face", .mesh = 0});
    const std::size_t animation = builder.AddAnimation("walk\x1b[31m\nrun");
    // The first weight goes from 0 to 1 and the second stays at 0.5, so one name is reported as
    // moving and the other as still, and escaping is checked in both places.
    builder.AddChannel(animation, 0, "weights", {0, 1}, {0.0f, 0.5f, 1.0f, 0.5f});
    const fixture::TempDir dir;
    const std::string file = builder.WriteFile(dir.File("face.gltf"), Container::Json).string();

    const auto human = RunClipwright({"inspect", file});
    ASSERT_EQ(human.exitCode, 0) << human.err;
    EXPECT_NE(human.out.find("\n  animation 0 \"walk\\u001B[31m\\nrun\" (the one optimised): 1 s, 1 channel"),
              std::string::npos)
        << human.out;
    EXPECT_NE(human.out.find("\n    morph targets: 2, 1 moving: \"jaw\\u001B[31m\\nOpen\"; still: \"brow\\nDown\"\n"),
              std::string::npos)
        << human.out;
    // A raw newline let through from a name would raise this count above five.
    EXPECT_EQ(std::count(human.out.begin(), human.out.end(), '\n'), 5)
        << "the file, its animation, its keys, its keys per channel and its morph targets";
    EXPECT_EQ(human.out.find('\x1b'), std::string::npos);
}

TEST(InspectCommandTest, AFileTheLoaderRejectsFailsWithoutStoppingTheOthers) {
    const fixture::TempDir dir;
    const std::string bad = dir.File("bad.gltf").string();
    fixture::WriteFileBytes(bad, fixture::AsBytes("{\"asset\":{}}"));
    const std::string good = cli_test::Clip().WriteFile(dir.File("good.gltf"), Container::Json).string();

    // The bad file comes first, so a good second line proves that the run went on after the
    // failure.
    const auto result = RunClipwright({"inspect", "--json", bad, good});
    // One failed file is enough for exit code 1, even though the other was read.
    EXPECT_EQ(result.exitCode, 1);
    const auto lines = cli_test::JsonLines(result.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(lines[0]["ok"].GetBool());
    EXPECT_NE(std::string(lines[0]["error"].GetString()).find("not a glTF"), std::string::npos);
    EXPECT_TRUE(lines[1]["ok"].GetBool());
    EXPECT_STREQ(lines[1]["compression"].GetString(), "none");

    // Without --json the failure goes to the error stream and names the file.
    const auto human = RunClipwright({"inspect", bad});
    EXPECT_EQ(human.exitCode, 1);
    EXPECT_NE(human.err.find("bad.gltf"), std::string::npos) << human.err;

    const std::string pointer =
        cli_test::ClipRequiring("KHR_animation_pointer").WriteFile(dir.File("pointer.glb"), Container::Glb).string();
    const auto named = RunClipwright({"inspect", pointer});
    EXPECT_EQ(named.exitCode, 1);
    EXPECT_NE(named.err.find("pointer.glb: file could not be loaded (requires extension KHR_animation_pointer, "
                             "which is not supported)"),
              std::string::npos)
        << named.err;
}

}  // namespace
