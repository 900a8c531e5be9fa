// --rename: a map that reads a clip's target names as face targets, against files whose names were
// renamed by hand; the map's errors; the example map; `clipwright names`; the left-out suggestions.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "cli_fixtures.h"
#include "run_command.h"
#include "support/temp_files.h"

namespace {

using cli_test::RunClipwright;
using fixture::Container;
using fixture::GltfBuilder;

// Hips moves; the face mesh lists `targets`, each with two keys of `values` (key-major).
GltfBuilder FaceClip(const std::vector<std::string>& targets, const std::vector<float>& values) {
    GltfBuilder b;
    b.AddMesh("face", targets);
    b.AddNode({.name = "Hips"});
    b.AddNode({.name = "Face", .mesh = 0});
    const std::size_t animation = b.AddAnimation("clip");
    b.AddChannel(animation, 0, "translation", {0.0f, 1.0f}, {0, 1, 0, 0, 2, 0});
    b.AddChannel(animation, 1, "weights", {0.0f, 1.0f}, values);
    return b;
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

class TargetRenamesTest : public ::testing::Test {
protected:
    fixture::TempDir dir;
    std::filesystem::path skeleton = cli_test::Skeleton().WriteFile(dir.Path() / "skeleton.glb", Container::Glb);

    // The output of optimising `clip` at level 0, with `map` when not empty.
    std::string Optimised(const GltfBuilder& clip, const std::string& name, const std::string& map = {}) {
        const std::filesystem::path input = clip.WriteFile(dir.Path() / (name + ".glb"), Container::Glb);
        const std::filesystem::path output = dir.Path() / (name + ".out.glb.gz");
        std::vector<std::string> arguments{"-l", "0", "-o", output.string(), "-s", skeleton.string()};
        if (!map.empty()) {
            WriteText(dir.Path() / (name + ".rename"), map);
            const std::vector<std::string> rename{"--rename", (dir.Path() / (name + ".rename")).string()};
            arguments.insert(arguments.begin(), rename.begin(), rename.end());
        }
        arguments.push_back(input.string());
        const cli_test::CommandResult result = RunClipwright(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return cli_test::ReadText(output);
    }
};

TEST_F(TargetRenamesTest, RenamedClipEqualsOneRenamedByHand) {
    // Two renamed names, one the map leaves alone, and one no name reaches.
    const std::vector<float> values{0.0f, 0.25f, 0.5f, 0.125f, 0.75f, 1.0f, 0.5f, 0.375f};
    const std::string renamed = Optimised(FaceClip({"eyeBlinkLeft", "jawOpen", "mouthSmileLeft", "Freckles"}, values),
                                          "capture", "eyeBlinkLeft eyeClosedL\n# smile\nmouthSmileLeft lipCornerPullL 1\n");
    const std::string byHand =
        Optimised(FaceClip({"eyeClosedL", "jawOpen", "lipCornerPullL", "Freckles"}, values), "by_hand");
    EXPECT_FALSE(renamed.empty());
    EXPECT_EQ(renamed, byHand);
    // Without the map, only jawOpen moves.
    EXPECT_NE(Optimised(FaceClip({"eyeBlinkLeft", "jawOpen", "mouthSmileLeft", "Freckles"}, values), "plain"), byHand);
}

TEST_F(TargetRenamesTest, OneSourceFeedsSeveralTargetsEachScaledByItsWeight) {
    // Values and weights whose products are exact.
    const std::string renamed = Optimised(FaceClip({"browInnerUp", "jawOpen"}, {0.0f, 0.25f, 0.5f, 0.75f}), "capture",
                                          "browInnerUp innerBrowRaiseL 0.5\nbrowInnerUp innerBrowRaiseR 2\n"
                                          "browInnerUp chinRaise\n");
    const std::string byHand = Optimised(FaceClip({"chinRaise", "innerBrowRaiseL", "innerBrowRaiseR", "jawOpen"},
                                                  {0.0f, 0.0f, 0.0f, 0.25f, 0.5f, 0.25f, 1.0f, 0.75f}),
                                         "by_hand");
    EXPECT_EQ(renamed, byHand);
}

TEST_F(TargetRenamesTest, MapErrorsAreUsageErrorsNamingTheLine) {
    struct Case {
        const char* map;
        const char* message;
    };
    const Case cases[] = {
        {"eyeBlinkLeft\n", "line 1: expected SOURCE TARGET [WEIGHT], found 1 word"},
        {"# head\n\na b 1 2\n", "line 3: expected SOURCE TARGET [WEIGHT], found 4 words"},
        {"eyeBlinkLeft eyeClosed_L\n", "line 1: eyeClosed_L is not a face target name (did you mean eyeClosedL?)"},
        {"eyeBlinkLeft eyeBlink\n", "line 1: eyeBlink is not a face target name; clipwright names lists them"},
        {"a jawOpen -1\n", "line 1: the weight -1 is not a finite number at or above 0"},
        {"a jawOpen nan\n", "line 1: the weight nan is not a finite number at or above 0"},
        {"a jawOpen inf\n", "line 1: the weight inf is not a finite number at or above 0"},
        {"a jawOpen 1e39\n", "line 1: the weight 1e39 is not a finite number at or above 0"},
        {"a jawOpen\nb jawLeft\nc jawOpen 0.5\n", "line 3: a (line 1) and c both feed jawOpen, which takes one source"},
        {"a jawOpen\na jawOpen 2\n", "line 2: a is renamed to jawOpen twice (line 1)"},
    };
    const std::filesystem::path clip = cli_test::Clip().WriteFile(dir.Path() / "clip.glb", Container::Glb);
    const std::string before = cli_test::ReadText(clip);
    for (const Case& c : cases) {
        WriteText(dir.Path() / "map", c.map);
        const cli_test::CommandResult result =
            RunClipwright({"--rename", (dir.Path() / "map").string(), "-s", skeleton.string(), clip.string()});
        EXPECT_EQ(result.exitCode, 2) << c.map;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.map << "\n" << result.err;
        EXPECT_EQ(cli_test::ReadText(clip), before) << c.map;
    }
    const cli_test::CommandResult missing =
        RunClipwright({"--rename", (dir.Path() / "absent").string(), "-s", skeleton.string(), clip.string()});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("absent: cannot be read"), std::string::npos) << missing.err;
}

// The names capture tools write, each once.
const std::vector<std::string> kCaptureNames{
    "eyeBlinkLeft", "eyeLookDownLeft", "eyeLookInLeft", "eyeLookOutLeft", "eyeLookUpLeft", "eyeSquintLeft",
    "eyeWideLeft", "eyeBlinkRight", "eyeLookDownRight", "eyeLookInRight", "eyeLookOutRight", "eyeLookUpRight",
    "eyeSquintRight", "eyeWideRight", "jawForward", "jawLeft", "jawRight", "jawOpen", "mouthClose", "mouthFunnel",
    "mouthPucker", "mouthLeft", "mouthRight", "mouthSmileLeft", "mouthSmileRight", "mouthFrownLeft",
    "mouthFrownRight", "mouthDimpleLeft", "mouthDimpleRight", "mouthStretchLeft", "mouthStretchRight",
    "mouthRollLower", "mouthRollUpper", "mouthShrugLower", "mouthShrugUpper", "mouthPressLeft", "mouthPressRight",
    "mouthLowerDownLeft", "mouthLowerDownRight", "mouthUpperUpLeft", "mouthUpperUpRight", "browDownLeft",
    "browDownRight", "browInnerUp", "browOuterUpLeft", "browOuterUpRight", "cheekPuff", "cheekSquintLeft",
    "cheekSquintRight", "noseSneerLeft", "noseSneerRight", "tongueOut"};

TEST_F(TargetRenamesTest, ExampleMapReachesEveryCaptureNameOnce) {
    const std::filesystem::path map = std::filesystem::path(CLIPWRIGHT_EXAMPLES_DIR) / "face-capture.rename";
    const std::string text = cli_test::ReadText(map);
    EXPECT_NE(text.find("APPROXIMATE"), std::string::npos);
    // Each capture name starts a line of the map.
    for (const std::string& name : kCaptureNames) {
        EXPECT_NE(text.find("\n" + name + " "), std::string::npos) << name;
    }
    std::vector<float> values(2 * kCaptureNames.size(), 0.0f);
    for (std::size_t i = 0; i < kCaptureNames.size(); ++i) {
        values[kCaptureNames.size() + i] = 0.5f;
    }
    const std::filesystem::path clip = FaceClip(kCaptureNames, values).WriteFile(dir.Path() / "c.glb", Container::Glb);
    const cli_test::CommandResult result =
        RunClipwright({"--json", "-n", "--rename", map.string(), "-s", skeleton.string(), clip.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<rapidjson::Document> lines = cli_test::JsonLines(result.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["leftOut"]["morphTargets"].Size(), 0u);
    // Every name moves a target of its own: four of them feed both halves of the face.
    EXPECT_EQ(lines[0]["morphTargetsExported"].GetUint64(), kCaptureNames.size() + 4);
}

TEST_F(TargetRenamesTest, NamesListsTheFaceTargetsInSlotOrder) {
    const cli_test::CommandResult text = RunClipwright({"names"});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_EQ(cli_test::Occurrences(text.out, "\n"), 104u);
    EXPECT_EQ(text.out.substr(0, 25), "browLowererL\nbrowLowererR");
    EXPECT_EQ(text.out.substr(text.out.size() - 17), "Hat\nHideEar\nMask\n");
    const cli_test::CommandResult json = RunClipwright({"names", "--json"});
    ASSERT_EQ(json.exitCode, 0);
    rapidjson::Document names;
    names.Parse(json.out.c_str());
    ASSERT_TRUE(names.IsArray());
    ASSERT_EQ(names.Size(), 104u);
    EXPECT_STREQ(names[20].GetString(), "c_jawDrop");
    EXPECT_STREQ(names[97].GetString(), "LookDown");
}

TEST_F(TargetRenamesTest, DroppedNamesNearAFaceTargetSuggestIt) {
    const std::vector<std::string> targets{"eyeClosed_L", "JAW-OPEN", "lip_corner_pull_r", "eyeBlink_L", "Freckles"};
    const std::filesystem::path clip =
        FaceClip(targets, std::vector<float>(2 * targets.size(), 0.5f)).WriteFile(dir.Path() / "c.glb", Container::Glb);
    const cli_test::CommandResult human = RunClipwright({"-n", "-s", skeleton.string(), clip.string()});
    ASSERT_EQ(human.exitCode, 0) << human.err;
    EXPECT_NE(human.out.find("left out 5 morph targets (eyeClosed_L (did you mean eyeClosedL?), JAW-OPEN (did you "
                             "mean jawOpen?), lip_corner_pull_r (did you mean lipCornerPullR?), eyeBlink_L, Freckles)"),
              std::string::npos)
        << human.out;
    const cli_test::CommandResult json = RunClipwright({"--json", "-n", "-s", skeleton.string(), clip.string()});
    const std::vector<rapidjson::Document> lines = cli_test::JsonLines(json.out);
    ASSERT_EQ(lines.size(), 1u);
    const rapidjson::Value& suggestions = lines[0]["leftOut"]["suggestions"];
    ASSERT_TRUE(suggestions.IsObject());
    EXPECT_EQ(suggestions.MemberCount(), 3u);
    EXPECT_STREQ(suggestions["eyeClosed_L"].GetString(), "eyeClosedL");
    EXPECT_STREQ(suggestions["lip_corner_pull_r"].GetString(), "lipCornerPullR");
    // Without a near name, the member is absent and the report keeps its form.
    const std::filesystem::path plain =
        FaceClip({"jawOpen", "Freckles"}, {0, 0, 1, 1}).WriteFile(dir.Path() / "p.glb", Container::Glb);
    const std::vector<rapidjson::Document> plainLines =
        cli_test::JsonLines(RunClipwright({"--json", "-n", "-s", skeleton.string(), plain.string()}).out);
    ASSERT_EQ(plainLines.size(), 1u);
    EXPECT_FALSE(plainLines[0]["leftOut"].HasMember("suggestions"));
}

}  // namespace
