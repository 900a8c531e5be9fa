// The optimising run's report of what each file left out: the JSON "leftOut" member and the human
// note line under the file, for a table of clips each leaving out something else.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <sstream>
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

// The JSON "leftOut" member, field by field; each list and "why" as JSON text.
struct ExpectedLeftOut {
    // These defaults describe a clip that left out nothing, so a table row names only the members
    // in which it differs. They must stay valid JSON text, because Json() pastes them in as they
    // are.
    std::string morphTargets = "[]";
    std::string animations = "[]";
    std::size_t scaleChannels = 0;
    std::string unmatchedJoints = "[]";
    std::size_t unreadable = 0;
    std::string why = "{}";

    // Builds text that the JSON test parses and compares as a value. RapidJSON ignores the order
    // of object members in such a comparison but not the order of array elements, so the name
    // lists must follow the report's order while the keys inside "why" may stand in any order.
    std::string Json() const {
        return "{\"morphTargets\":" + morphTargets + ",\"animations\":" + animations +
               ",\"scaleChannels\":" + std::to_string(scaleChannels) + ",\"unmatchedJoints\":" + unmatchedJoints +
               ",\"unreadableChannels\":{\"count\":" + std::to_string(unreadable) + ",\"why\":" + why + "}}";
    }
};

struct Case {
    const char* name;  // also the clip's file name
    std::function<void(GltfBuilder&)> add;  // onto Hips, Spine, Head and a "clip" animation moving Hips
    ExpectedLeftOut leftOut;
    std::string note;  // the line under the file's line; empty: none
};

// Extra target names, none of them a face target, in the order the mesh lists them.
std::vector<std::string> ExtraNames(std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        // Tens and units are written apart to keep two digits: 7 gives "extra07" and 39 gives
        // "extra39".
        names.push_back("extra" + std::to_string(i / 10) + std::to_string(i % 10));
    }
    return names;
}

// Nothing is escaped, so a name with a quote or a backslash would give broken JSON.
std::string JsonList(const std::vector<std::string>& names) {
    std::string text = "[";
    for (const std::string& name : names) {
        // The text has length 1 only while it holds just the opening bracket, so the first name
        // gets no comma before it: a and b give ["a","b"]. An empty list gives [].
        text += (text.size() == 1 ? "\"" : ",\"") + name + "\"";
    }
    return text + "]";
}

// Needs animation 0 to exist already, as Clip() ensures before it calls a row's builder.
void AddFace(GltfBuilder& b, const std::vector<std::string>& targets) {
    const std::size_t mesh = b.AddMesh("face", targets);
    const std::size_t node = b.AddNode({.name = "Face", .mesh = mesh});
    // glTF stores one weight per target for each key, so two keys need twice as many values as
    // there are targets: 80 for the 40 extras.
    b.AddChannel(0, node, "weights", {0.0f, 1.0f}, std::vector<float>(2 * targets.size(), 0.5f));
}

// A spline without tangents: one value per key.
void AddCubicTranslation(GltfBuilder& b) {
    // glTF wants an in-tangent, a value and an out-tangent for each key of a cubic spline. Two
    // translation keys would need 2 * 3 * 3 = 18 floats; only 6 are given, which the table expects
    // as a "countMismatch".
    b.AddChannel(0, 0, "translation", {0.0f, 1.0f}, std::vector<float>(6, 0.0f), "CUBICSPLINE");
}

// Must run before a row adds another node: the channels address the tails as nodes 3 and 4, right
// after the Hips, Spine and Head of Clip(). It adds three channels on two joints, so the note
// counts 3 channels but names each joint once.
void AddTail(GltfBuilder& b) {
    b.AddNode({.name = "Tail1"});
    b.AddNode({.name = "Tail2"});
    b.AddChannel(0, 3, "translation", {0.0f, 1.0f}, {0, 0, 0, 1, 0, 0});
    b.AddChannel(0, 3, "rotation", {0.0f, 1.0f}, {0, 0, 0, 1, 0, 0, 0, 1});
    b.AddChannel(0, 4, "rotation", {0.0f, 1.0f}, {0, 0, 0, 1, 0, 0, 0, 1});
}

std::vector<Case> Cases() {
    // Forty names exceed the 16 that the human note prints, which leaves "... and 24 more".
    const std::vector<std::string> extras = ExtraNames(40);
    return {
        {"nothing", [](GltfBuilder& b) { AddFace(b, {"jawOpen", "tongueOut"}); }, {}, ""},
        {"face", [](GltfBuilder& b) { AddFace(b, {"jawOpen", "eyeBlinkLeft", "Freckles"}); },
         {.morphTargets = R"(["eyeBlinkLeft","Freckles"])"},
         "  note: left out 2 morph targets (eyeBlinkLeft, Freckles)"},
        // The human list is cut short like every other; JSON names every target.
        {"many_targets", [extras](GltfBuilder& b) { AddFace(b, extras); }, {.morphTargets = JsonList(extras)},
         "  note: left out 40 morph targets (extra00, extra01, extra02, extra03, extra04, extra05, extra06, extra07, "
         "extra08, extra09, extra10, extra11, extra12, extra13, extra14, extra15, ... and 24 more)"},
        {"animations",
         [](GltfBuilder& b) {
             b.AddAnimation("Run");
             // This animation has no name, so the report falls back on its index: "clip" is 0,
             // "Run" is 1 and this one is 2. JSON gives the bare number, the note "animation 2".
             b.AddAnimation();
         },
         {.animations = R"(["Run",2])"}, "  note: left out 2 animations after the first (Run, animation 2)"},
        {"scale",
         [](GltfBuilder& b) {
             b.AddChannel(0, 0, "scale", {0.0f, 1.0f}, {1, 1, 1, 2, 2, 2});
             b.AddChannel(0, 2, "scale", {0.0f, 1.0f}, {1, 1, 1, 2, 2, 2});
         },
         {.scaleChannels = 2}, "  note: left out 2 scale channels"},
        {"tail", AddTail, {.unmatchedJoints = R"(["Tail1","Tail2"])"},
         "  note: left out 3 channels on joints the skeleton lacks (Tail1, Tail2)"},
        {"unreadable",
         [](GltfBuilder& b) {
             AddCubicTranslation(b);
             b.AddChannel(0, 1, "weights", {0.0f, 1.0f}, {0.5f, 1.0f});  // Spine has no mesh
             b.AddChannel(0, 2, "rotation", {0.0f, 1.0f}, {0, 0, 0, 1, 0, 0, 0, 1});
             // Channel 3 is the Head rotation added just above: Clip() made channel 0, and the two
             // calls before it made 1 and 2. Pointing it at sampler 9 gives the row its
             // "danglingSampler".
             b.Json()["animations"][0]["channels"][3]["sampler"] = 9;
         },
         {.unreadable = 3, .why = R"({"danglingSampler":1,"countMismatch":1,"noTargetNames":1})"},
         "  note: left out 3 unreadable channels (1 dangling sampler, 1 count mismatch, 1 no target names)"},
        {"everything",
         [](GltfBuilder& b) {
             // The tail comes first because its channels rely on node indices 3 and 4. With
             // AddFace ahead of it, Face would be node 3 and the tail's channels would land on the
             // wrong nodes.
             AddTail(b);
             AddFace(b, {"Freckles", "jawOpen"});
             b.AddChannel(0, 2, "scale", {0.0f, 1.0f}, {1, 1, 1, 2, 2, 2});
             AddCubicTranslation(b);
             b.AddAnimation("Jump");
         },
         {.morphTargets = R"(["Freckles"])",
          .animations = R"(["Jump"])",
          .scaleChannels = 1,
          .unmatchedJoints = R"(["Tail1","Tail2"])",
          .unreadable = 1,
          .why = R"({"countMismatch":1})"},
         "  note: left out 1 morph target (Freckles), 1 animation after the first (Jump), 1 scale channel, 3 channels "
         "on joints the skeleton lacks (Tail1, Tail2), 1 unreadable channel (1 count mismatch)"},
    };
}

// Fixes the indices that the row builders count on: Hips, Spine and Head are nodes 0 to 2, "clip"
// is animation 0 and the Hips translation is its channel 0. The row's own additions therefore come
// last.
GltfBuilder Clip(const Case& c) {
    GltfBuilder builder;
    builder.AddNode({.name = "Hips"});
    builder.AddNode({.name = "Spine"});
    builder.AddNode({.name = "Head"});
    builder.AddAnimation("clip");
    // Gives each clip a readable channel on a joint of the skeleton. A clip in which no channel
    // reaches one fails, and a failed file has no list to compare.
    builder.AddChannel(0, 0, "translation", {0.0f, 0.5f, 1.0f}, {0, 1, 0, 0, 1.1f, 0, 0, 1.3f, 0});
    c.add(builder);
    return builder;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // getline drops the newline and yields no empty last line for text that ends in one, so the
    // line count equals the number of lines printed.
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Keeps cases and clips in step: clips[i] is the file written for cases[i], and both tests match
// report lines to rows by that index.
class LeftOutTest : public ::testing::Test {
protected:
    fixture::TempDir dir;
    std::string skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb).string();
    std::vector<Case> cases = Cases();
    std::vector<std::string> clips;

    void SetUp() override {
        for (const Case& c : cases) {
            clips.push_back(Clip(c).WriteFile(dir.File(std::string(c.name) + ".glb"), Container::Glb).string());
        }
    }

    // A dry run of the whole table in one batch, in table order.
    cli_test::CommandResult Run(bool json) const {
        // Two workers may finish files out of order, yet the tests expect the report in argument
        // order.
        std::vector<std::string> arguments{"-n", "-j", "2", "-s", skeleton};
        if (json) {
            arguments.push_back("--json");
        }
        arguments.insert(arguments.end(), clips.begin(), clips.end());
        return RunClipwright(arguments);
    }
};

TEST_F(LeftOutTest, JsonListsWhatEachFileLeftOut) {
    const auto result = Run(true);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const auto lines = cli_test::JsonLines(result.out);
    // Has to stop the test on a mismatch, since the loop below indexes lines by the table's rows.
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        rapidjson::Document expected;
        expected.Parse(cases[i].leftOut.Json().c_str());
        ASSERT_FALSE(expected.HasParseError()) << cases[i].name;
        ASSERT_TRUE(lines[i].HasMember("leftOut")) << cases[i].name;
        EXPECT_TRUE(lines[i]["leftOut"] == expected) << cases[i].name << ": expected " << cases[i].leftOut.Json();
    }
}

TEST_F(LeftOutTest, TheHumanReportAddsOneNoteLineUnderEachFileThatLeftSomethingOut) {
    const auto result = Run(false);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Only the start of a file's line is fixed here, because the figures after it are not what
        // this test is about.
        expected.push_back(clips[i] + ": ");
        if (!cases[i].note.empty()) {
            expected.push_back(cases[i].note);
        }
    }
    const std::vector<std::string> lines = Lines(result.out);
    // With 8 clips, 7 of them with a note, expected holds 15 entries and the run must print 16
    // lines.
    ASSERT_EQ(lines.size(), expected.size() + 1) << result.out << "every file, its note, and the summary";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // An entry ending in ": " is a file line and is compared as a prefix; no note in the table
        // ends that way, so notes are compared whole.
        const bool fileLine = expected[i].ends_with(": ");
        EXPECT_EQ(fileLine ? lines[i].substr(0, expected[i].size()) : lines[i], expected[i]) << result.out;
    }
}

// A file that fails wrote nothing, so nothing is reported as left out of it.
TEST_F(LeftOutTest, AFailedFileHasNoLeftOutList) {
    // A node without an animation is enough to make the file fail.
    GltfBuilder empty;
    empty.AddNode({.name = "Hips"});
    const std::string file = empty.WriteFile(dir.File("no_animation.glb"), Container::Glb).string();
    const auto json = RunClipwright({"-n", "--json", "-s", skeleton, file});
    EXPECT_EQ(json.exitCode, 1);
    const auto lines = cli_test::JsonLines(json.out);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines[0].HasMember("leftOut"));
    // Null sets a failed file apart from one that left out nothing, whose member is an object with
    // empty lists and zero counts.
    EXPECT_TRUE(lines[0]["leftOut"].IsNull());
    const auto human = RunClipwright({"-n", "-s", skeleton, file});
    EXPECT_EQ(human.out.find("note:"), std::string::npos) << human.out;
}

}  // namespace
