// --rename: a map that reads a clip's target names as face targets, against files whose names were
// renamed by hand; the map's errors; the example map; `clipwright names`; the left-out suggestions;
// the map in inspect, compare and preview.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "cli_fixtures.h"
#include "preview_fixtures.h"
#include "run_command.h"
#include "support/temp_files.h"

namespace {

using cli_test::RunClipwright;
using fixture::Container;
using fixture::GltfBuilder;

// Hips moves; the face mesh lists `targets`, each with two keys of `values` (key-major).
GltfBuilder FaceClip(const std::vector<std::string>& targets, const std::vector<float>& values) {
    // `values` must hold twice as many numbers as there are targets: all the weights of the first
    // key, then all those of the second.
    GltfBuilder b;
    b.AddMesh("face", targets);
    // Hips becomes node 0 and Face node 1. The channels below and the preview test address them by
    // these indices, so the order matters.
    b.AddNode({.name = "Hips"});
    b.AddNode({.name = "Face", .mesh = 0});
    const std::size_t animation = b.AddAnimation("clip");
    b.AddChannel(animation, 0, "translation", {0.0f, 1.0f}, {0, 1, 0, 0, 2, 0});
    b.AddChannel(animation, 1, "weights", {0.0f, 1.0f}, values);
    return b;
}

// Binary mode keeps "\n" as one byte on every platform. The temporary stream closes at the end of
// the statement, so the file is complete before a command opens it.
void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

class TargetRenamesTest : public ::testing::Test {
protected:
    // Declared before `skeleton`, whose initialiser writes into this directory; members are
    // initialised in order of declaration.
    fixture::TempDir dir;
    std::filesystem::path skeleton = cli_test::Skeleton().WriteFile(dir.Path() / "skeleton.glb", Container::Glb);

    // The output of optimising `clip` at level 0, with `map` when not empty.
    std::string Optimised(const GltfBuilder& clip, const std::string& name, const std::string& map = {}) {
        // `name` is the stem of the clip, the map and the output, so two calls in one test need
        // different names or the second overwrites the first's files.
        const std::filesystem::path input = clip.WriteFile(dir.Path() / (name + ".glb"), Container::Glb);
        const std::filesystem::path output = dir.Path() / (name + ".out.glb.gz");
        std::vector<std::string> arguments{"-l", "0", "-o", output.string(), "-s", skeleton.string()};
        if (!map.empty()) {
            WriteText(dir.Path() / (name + ".rename"), map);
            const std::vector<std::string> rename{"--rename", (dir.Path() / (name + ".rename")).string()};
            // The option and its path go in front as a pair, which leaves the clip to be appended
            // last.
            arguments.insert(arguments.begin(), rename.begin(), rename.end());
        }
        arguments.push_back(input.string());
        const cli_test::CommandResult result = RunClipwright(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // Returns the compressed file as it stands, so comparing two results compares the whole
        // output. If the command wrote nothing, ReadText gives an empty string.
        return cli_test::ReadText(output);
    }
};

TEST_F(TargetRenamesTest, RenamedClipEqualsOneRenamedByHand) {
    // Two renamed names, one the map leaves alone, and one no name reaches.
    const std::vector<float> values{0.0f, 0.25f, 0.5f, 0.125f, 0.75f, 1.0f, 0.5f, 0.375f};
    // The map also covers two points of syntax: the "# smile" line is skipped, and an explicit
    // weight of 1 equals leaving it out.
    const std::string renamed = Optimised(FaceClip({"eyeBlinkLeft", "jawOpen", "mouthSmileLeft", "Freckles"}, values),
                                          "capture", "eyeBlinkLeft eyeClosedL\n# smile\nmouthSmileLeft lipCornerPullL 1\n");
    const std::string byHand =
        Optimised(FaceClip({"eyeClosedL", "jawOpen", "lipCornerPullL", "Freckles"}, values), "by_hand");
    // Two failed runs would both return an empty string and compare equal, so emptiness is ruled
    // out first.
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
    // The targets stand here in another order than in the map, so equal files also show that the
    // output does not depend on the order in which they were listed.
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
    // Blank and comment lines count towards the line number, as the second case shows. 1e39 is a
    // valid double but beyond the largest float, about 3.4e38, so it is refused like inf. One
    // source may feed several targets, but a target accepts one source, and the same pair may not
    // appear twice.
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
    // Compared after every run, to show that a refused map leaves the input clip as it was.
    const std::string before = cli_test::ReadText(clip);
    for (const Case& c : cases) {
        WriteText(dir.Path() / "map", c.map);
        const cli_test::CommandResult result =
            RunClipwright({"--rename", (dir.Path() / "map").string(), "-s", skeleton.string(), clip.string()});
        // A bad map is a usage error with exit code 2, unlike a refused clip, which ends with 1.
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
    // This is the map in the examples directory, not one made for the test, so editing that file
    // can break the checks below.
    const std::filesystem::path map = std::filesystem::path(CLIPWRIGHT_EXAMPLES_DIR) / "face-capture.rename";
    const std::string text = cli_test::ReadText(map);
    EXPECT_NE(text.find("APPROXIMATE"), std::string::npos);
    // Each capture name starts a line of the map.
    for (const std::string& name : kCaptureNames) {
        // The newline in front and the space behind make this match a whole first word. A name on
        // the map's very first line would not be found, nor would one followed by a tab.
        EXPECT_NE(text.find("\n" + name + " "), std::string::npos) << name;
    }
    // Two keys of 52 weights each. The first 52 stay at 0 and the loop sets the second 52 to 0.5,
    // so every target moves.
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
    // One newline for each of the 104 names, so the last line ends with one too.
    EXPECT_EQ(cli_test::Occurrences(text.out, "\n"), 104u);
    // 25 characters are two names of 12 and the newline between them; the 17 taken from the end
    // below are three names with their newlines.
    EXPECT_EQ(text.out.substr(0, 25), "browLowererL\nbrowLowererR");
    EXPECT_EQ(text.out.substr(text.out.size() - 17), "Hat\nHideEar\nMask\n");
    const cli_test::CommandResult json = RunClipwright({"names", "--json"});
    ASSERT_EQ(json.exitCode, 0);
    rapidjson::Document names;
    names.Parse(json.out.c_str());
    ASSERT_TRUE(names.IsArray());
    ASSERT_EQ(names.Size(), 104u);
    // Two positions from the middle, counted from 0. A name inserted or moved between the ends
    // would shift them.
    EXPECT_STREQ(names[20].GetString(), "c_jawDrop");
    EXPECT_STREQ(names[97].GetString(), "LookDown");
}

TEST_F(TargetRenamesTest, DroppedNamesNearAFaceTargetSuggestIt) {
    // The first three differ from a face target only in case and separators, so each gets a
    // suggestion. eyeBlink_L and Freckles are near none and are listed bare.
    const std::vector<std::string> targets{"eyeClosed_L", "JAW-OPEN", "lip_corner_pull_r", "eyeBlink_L", "Freckles"};
    // The weights stay at 0.5 in both keys: a target is reported as left out even when it does not
    // move.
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
    // Only names with a suggestion are members: three of the five left out.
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

// Capture names, one of them feeding two face targets, as inspect, compare and preview read them.
const std::vector<std::string> kCaptureTargets{"eyeBlinkLeft", "jawOpen", "browInnerUp"};
// Two keys: eyeBlinkLeft stays at 0.5, jawOpen and browInnerUp move.
const std::vector<float> kCaptureValues{0.5f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
// Three clip targets become four face targets. jawOpen needs no line, because it already is a face
// target and passes through under its own name.
const char* const kCaptureMap = "eyeBlinkLeft eyeClosedL\nbrowInnerUp innerBrowRaiseL 0.5\nbrowInnerUp innerBrowRaiseR\n";

// Inherits the directory and the skeleton; the base is constructed first, so the initialisers
// below can already use `dir`.
class ReadThroughMapTest : public TargetRenamesTest {
protected:
    std::filesystem::path map = dir.Path() / "capture.rename";
    std::filesystem::path clip = FaceClip(kCaptureTargets, kCaptureValues).WriteFile(dir.Path() / "c.glb", Container::Glb);

    // Runs before each test, so a test may overwrite the map without affecting the others.
    void SetUp() override { WriteText(map, kCaptureMap); }
};

TEST_F(ReadThroughMapTest, InspectListsTheTargetsTheMapGives) {
    const cli_test::CommandResult json = RunClipwright({"inspect", "--json", "--rename", map.string(), clip.string()});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const std::vector<rapidjson::Document> lines = cli_test::JsonLines(json.out);
    ASSERT_EQ(lines.size(), 1u);
    const rapidjson::Value& targets = lines[0]["animations"][0]["morphTargets"];
    ASSERT_EQ(targets.Size(), 4u);
    // The order is the clip's, with the two targets of browInnerUp in its place in the order of
    // their map lines. eyeClosedL does not move although its weight is 0.5: what counts is a
    // change between keys.
    const std::pair<const char*, bool> expected[] = {
        {"eyeClosedL", false}, {"jawOpen", true}, {"innerBrowRaiseL", true}, {"innerBrowRaiseR", true}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(targets[i]["name"].GetString(), expected[i].first) << i;
        EXPECT_EQ(targets[i]["moves"].GetBool(), expected[i].second) << i;
    }
    const cli_test::CommandResult human = RunClipwright({"inspect", "--rename", map.string(), clip.string()});
    EXPECT_NE(human.out.find("morph targets: 4, 3 moving: jawOpen, innerBrowRaiseL, innerBrowRaiseR; still: eyeClosedL"),
              std::string::npos)
        << human.out;
    // Without the map the clip's own three names are listed, which shows that the fourth target
    // above came from the map.
    const cli_test::CommandResult plain = RunClipwright({"inspect", clip.string()});
    EXPECT_NE(plain.out.find("morph targets: 3, 2 moving: jawOpen, browInnerUp; still: eyeBlinkLeft"), std::string::npos)
        << plain.out;
}

TEST_F(ReadThroughMapTest, CompareReadsTheOriginalThroughTheMap) {
    // Called for the file it writes, not for its result. Its map file is capture.rename, the same
    // path as `map`, rewritten here with the same text.
    Optimised(FaceClip(kCaptureTargets, kCaptureValues), "capture", kCaptureMap);
    // Must follow the output name that Optimised builds from "capture".
    const std::string optimised = (dir.Path() / "capture.out.glb.gz").string();
    // Collects the target names of the weights curves found only in the original; curves of other
    // paths are passed over.
    const auto weightsOnlyInOriginal = [](const rapidjson::Document& report) {
        std::vector<std::string> names;
        for (const rapidjson::Value& curve : report["onlyInOriginal"].GetArray()) {
            if (std::string(curve["path"].GetString()) == "weights") {
                names.emplace_back(curve["target"].GetString());
            }
        }
        return names;
    };

    const cli_test::CommandResult renamed =
        RunClipwright({"compare", "--json", "-l", "0", "--rename", map.string(), clip.string(), optimised});
    ASSERT_EQ(renamed.exitCode, 0) << renamed.err;
    rapidjson::Document report;
    report.Parse(renamed.out.c_str());
    ASSERT_TRUE(report.IsObject()) << renamed.out;
    // The four targets the map yields, each paired with a curve of the optimised file. Without the
    // factor 0.5, innerBrowRaiseL would be off by 0.5 at the second key and exceed the error
    // allowed below.
    EXPECT_EQ(report["weights"]["curves"].GetUint64(), 4u) << renamed.out;
    EXPECT_LE(report["weights"]["maxError"].GetDouble(), 1e-6) << renamed.out;
    EXPECT_TRUE(report["withinTolerance"].GetBool());
    EXPECT_TRUE(weightsOnlyInOriginal(report).empty()) << renamed.out;

    // Without the map the capture names match nothing of the output.
    const cli_test::CommandResult plain = RunClipwright({"compare", "--json", "-l", "0", clip.string(), optimised});
    // Curves without a partner do not make compare fail; they are only listed.
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    rapidjson::Document plainReport;
    plainReport.Parse(plain.out.c_str());
    ASSERT_TRUE(plainReport.IsObject()) << plain.out;
    // jawOpen is missing from the list because its name is the same in both files.
    EXPECT_EQ(weightsOnlyInOriginal(plainReport), (std::vector<std::string>{"eyeBlinkLeft", "browInnerUp"}));
}

TEST_F(ReadThroughMapTest, PreviewDrivesTheModelsFaceTargetsThroughTheMap) {
    fixture::GltfBuilder model;
    // The mesh lists the targets in neither the clip's nor the map's order, so the expected
    // weights show that each value finds its target by name.
    model.AddMesh("face", {"innerBrowRaiseR", "jawOpen", "innerBrowRaiseL", "eyeClosedL"});
    model.AddNode({.name = "Hips"});
    model.AddNode({.name = "Face", .mesh = 0});
    const std::string modelFile = model.WriteFile(dir.Path() / "model.glb", Container::Glb).string();
    const std::filesystem::path output = dir.Path() / "c.preview.glb";
    const preview_test::Preview preview =
        preview_test::RunPreview({"--rename", map.string(), modelFile, clip.string()}, output);
    // Fatal, because `loaded` is dereferenced next.
    ASSERT_EQ(preview.exitCode, 0) << preview.err;
    const auto weights = preview_test::ChannelKeys(*preview.loaded, 1, Gltf::AnimationPath::Weights);
    ASSERT_TRUE(weights);
    EXPECT_EQ(weights->times, (std::vector<float>{0.0f, 1.0f}));
    // browInnerUp 0.25 → 1 feeds innerBrowRaiseR as it is and innerBrowRaiseL at half.
    EXPECT_EQ(weights->values, (std::vector<float>{0.25f, 0.0f, 0.125f, 0.5f, 1.0f, 0.75f, 0.5f, 0.5f}));
    // The model has all four targets the map yields, so no message about a lacking target may
    // appear.
    EXPECT_EQ(preview.out.find("lacks"), std::string::npos) << preview.out;
}

TEST_F(ReadThroughMapTest, AMapThatCannotBeUsedStopsEveryCommandBeforeItReadsAFile) {
    WriteText(map, "eyeBlinkLeft eyeClosed_L\n");
    const std::string model = (dir.Path() / "absent-model.glb").string();
    const std::filesystem::path page = dir.Path() / "page.html";
    const std::filesystem::path output = dir.Path() / "out.preview.glb";
    const std::vector<std::vector<std::string>> commands{
        {"inspect", "--rename", map.string(), clip.string()},
        {"compare", "--html", page.string(), "--rename", map.string(), clip.string(), clip.string()},
        {"preview", "-o", output.string(), "--rename", map.string(), model, clip.string()},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command.front());
        const cli_test::CommandResult result = RunClipwright(command);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("line 1: eyeClosed_L is not a face target name (did you mean eyeClosedL?)"),
                  std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("see clipwright " + command.front() + " --help"), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
        // The same command with the word after --rename emptied. For inspect the option is at
        // index 1, so index 2 is replaced. Each command in the list must contain --rename, or the
        // index would run past the end.
        std::vector<std::string> empty = command;
        empty[std::find(empty.begin(), empty.end(), "--rename") - empty.begin() + 1] = "";
        const cli_test::CommandResult emptyMap = RunClipwright(empty);
        EXPECT_EQ(emptyMap.exitCode, 2);
        EXPECT_NE(emptyMap.err.find("--rename must not be empty"), std::string::npos) << emptyMap.err;
    }
    // Checked after both rounds, so neither the bad map nor the empty path may have left a page or
    // a preview behind.
    EXPECT_FALSE(std::filesystem::exists(page));
    EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
