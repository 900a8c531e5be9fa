// The reasons of refused files say what to change: the parser's fault and where it lies, the nodes whose
// shared name merges their channels, the keys' bytes against the file's budget.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "cli_fixtures.h"
#include "run_command.h"
#include "support/bytes.h"
#include "support/temp_files.h"

namespace {

using cli_test::RunClipwright;
using fixture::Container;

// `count` nodes named `name` (unnamed when empty), each turning about z between 0 and 1 s.
fixture::GltfBuilder NodesOfOneName(const std::string& name, std::size_t count, bool animated) {
    fixture::GltfBuilder file;
    // Unanimated, the same nodes serve as the skeleton that goes with the animated clip.
    if (animated) {
        // The returned index is dropped because the channels below name animation 0, which holds
        // only while this is the file's first animation.
        file.AddAnimation();
    }
    for (std::size_t n = 0; n < count; ++n) {
        file.AddNode({.name = name});
        if (animated) {
            // Node n is the one just added, since the builder starts empty. Every channel has the
            // keys 0 and 1 s, so merging two of them under one name gives 0, 1, 0, 1, which is not
            // increasing.
            file.AddChannel(0, n, "rotation", {0.0f, 1.0f}, cli_test::TurnsAboutZ({0.0f, 0.5f}));
        }
    }
    return file;
}

// Hips rising over `seconds` in `keys` keys, its channel repeated `channels` times.
fixture::GltfBuilder RepeatedHips(float seconds, std::size_t keys, std::size_t channels) {
    std::vector<float> times;
    std::vector<float> values;
    for (std::size_t i = 0; i < keys; ++i) {
        // Needs at least two keys: with one, the division is 0/0 and the time is NaN. The last key
        // lands on `seconds` itself, as in 720 * 19999 / 19999.
        times.push_back(seconds * static_cast<float>(i) / static_cast<float>(keys - 1));
        // Three floats per key, matching the one time above. Only y changes, by 0.001 a key, so
        // neighbouring keys differ.
        values.insert(values.end(), {0.0f, static_cast<float>(i) * 1.0e-3f, 0.0f});
    }
    fixture::GltfBuilder clip;
    clip.AddNode({.name = "Hips"});
    clip.AddChannel(clip.AddAnimation(), 0, "translation", times, values);
    clip.RepeatFirstChannel(0, channels);
    return clip;
}

// GoogleTest builds a new fixture for each test, so each has its own directory and can reuse names
// such as skeleton.glb.
class RefusalReasonsTest : public ::testing::Test {
protected:
    fixture::TempDir dir;

    // The reason the JSON report gives for the one clip.
    std::string Reason(const std::string& skeleton, const std::string& clip, const std::vector<std::string>& flags = {}) {
        std::vector<std::string> arguments{"--json", "-s", skeleton, clip};
        // Flags go in front, so the clip stays the last argument whatever a case adds.
        arguments.insert(arguments.begin(), flags.begin(), flags.end());
        const auto result = RunClipwright(arguments);
        // Non-fatal, because a fatal assertion returns without a value and does not compile in a
        // function that returns a string.
        EXPECT_EQ(result.exitCode, 1) << result.err;
        const auto lines = cli_test::JsonLines(result.out);
        // The size is tested first, so lines[0] is not touched when the command printed nothing.
        // The empty string returned then also fails the caller's comparison, after the raw output
        // has been logged.
        if (lines.size() != 1 || !lines[0]["error"].IsString()) {
            ADD_FAILURE() << result.out;
            return {};
        }
        return lines[0]["error"].GetString();
    }

    std::string Write(const char* name, const fixture::GltfBuilder& file) {
        return file.WriteFile(dir.File(name), Container::Glb).string();
    }

    std::string WriteText(const char* name, std::string_view text) {
        const std::string file = dir.File(name).string();
        fixture::WriteFileBytes(file, fixture::AsBytes(text));
        return file;
    }
};

TEST_F(RefusalReasonsTest, KeyTimeRefusalsNameTheNodesThatShareAName) {
    // The skeleton has the same 22 empty names as the clip but no channels.
    const std::string unnamedSkeleton = Write("unnamed_skeleton.glb", NodesOfOneName("", 22, false));
    const std::string unnamed = Write("unnamed.glb", NodesOfOneName("", 22, true));
    fixture::GltfBuilder arms = NodesOfOneName("Arm", 3, true);
    // Added after the three arms, so their channels still point at nodes 0 to 2. It has no
    // channel, and the expected count of 3 covers animated nodes only.
    arms.AddNode({.name = "Hips"});
    fixture::GltfBuilder armSkeleton;
    armSkeleton.AddNode({.name = "Hips"});
    armSkeleton.AddNode({.name = "Arm"});
    const std::string skeleton = Write("skeleton.glb", cli_test::Skeleton());

    struct Case {
        const char* name;
        std::string skeleton;
        std::string clip;
        std::vector<std::string> flags;
        std::string reason;
    };
    // The flags decide which step refuses: -a reaches the additive conversion, while "-l 0" and no
    // flags both end in the keyframe reduction. The cause in brackets is the same either way.
    const std::vector<Case> cases = {
        {"unnamed, reduced", unnamedSkeleton, unnamed, {"-l", "0"},
         "keyframe reduction refused: key times not increasing or outside the clip (22 animated nodes share the "
         "empty name, so their channels merge into one joint)"},
        {"unnamed, additive", unnamedSkeleton, unnamed, {"-a"},
         "additive conversion refused: key times not increasing or outside the clip (22 animated nodes share the "
         "empty name, so their channels merge into one joint)"},
        {"three arms", Write("arm_skeleton.glb", armSkeleton), Write("arms.glb", arms), {},
         "keyframe reduction refused: key times not increasing or outside the clip (3 animated nodes are named Arm, "
         "so their channels merge into one joint)"},
        // Two channels on one node: no name is shared, so no cause is given.
        {"one node twice", skeleton, Write("overlapping.glb", cli_test::ClipWithOverlappingChannels()), {},
         "keyframe reduction refused: key times not increasing or outside the clip"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Reason(c.skeleton, c.clip, c.flags), c.reason) << c.name;
    }
}

// Names only nodes whose merged keys are what the checks refuse: nodes of one name whose keys follow
// each other in time are converted.
TEST_F(RefusalReasonsTest, NodesOfOneNameWhoseKeysFollowEachOtherAreConverted) {
    fixture::GltfBuilder clip;
    clip.AddNode({.name = "Hips"});
    clip.AddNode({.name = "Hips"});
    // Merged with the next channel, the keys run 0, 1, 2, 3 s and still increase, so sharing the
    // name Hips is no reason to refuse.
    clip.AddChannel(clip.AddAnimation(), 0, "rotation", {0.0f, 1.0f}, cli_test::TurnsAboutZ({0.0f, 0.5f}));
    clip.AddChannel(0, 1, "rotation", {2.0f, 3.0f}, cli_test::TurnsAboutZ({0.5f, 1.0f}));
    const std::string file = clip.WriteFile(dir.File("clip.gltf"), Container::Json).string();
    const std::string skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb).string();
    const auto result = RunClipwright({"-s", skeleton, file});
    EXPECT_EQ(result.exitCode, 0) << result.out;
}

TEST_F(RefusalReasonsTest, UnreadableFilesSayWhatTheParserFoundWrong) {
    std::vector<std::byte> cutShort = cli_test::Clip().Glb();
    // Taken before the cut, because the expected message gives both the byte where the data ends
    // and the full length, which a GLB states in its header.
    const std::size_t length = cutShort.size();
    cutShort.resize(length - 10);
    const std::string truncated = dir.File("cut.glb").string();
    fixture::WriteFileBytes(truncated, cutShort);

    constexpr const char* kPrefix = "animation file could not be loaded (not a glTF or GLB file the parser accepts: ";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {WriteText("syntax.gltf", "{\n  \"asset\": {\"version\": \"2.0\"}\n  \"nodes\": []\n}"),
         "a JSON syntax error at line 3 column 3 (missing a comma or '}' after an object member)"},
        {WriteText("old.gltf", R"({"asset":{"version":"1.0"}})"), "glTF 1.0 is not supported (only 2.0)"},
        {WriteText("nan.gltf", R"({"asset":{"version":"2.0"},"nodes":[{},{"translation":[0,1e400,0]}]})"),
         "a non-finite number in node 1 at line 1 column 58"},
        {truncated, "a GLB cut short at byte " + std::to_string(length - 10) + " of " + std::to_string(length)},
    };
    const std::string skeletonFile = Write("skeleton.glb", cli_test::Skeleton());
    for (const auto& [file, fault] : cases) {
        EXPECT_EQ(Reason(skeletonFile, file), kPrefix + fault + ")") << file;
    }
    // The skeleton's own fault reaches the one line that stops the run.
    const std::string skeleton = WriteText("skeleton.gltf", R"({"asset":{"version":"1.0"}})");
    const std::string clip = cli_test::Clip().WriteFile(dir.File("clip.gltf"), Container::Json).string();
    const auto result = RunClipwright({"-s", skeleton, clip});
    // The whole error stream is compared, so an extra line about the clip would fail the test as
    // well.
    EXPECT_EQ(result.err, "clipwright: the skeleton " + skeleton +
                              " could not be read: not a glTF or GLB file the parser accepts: glTF 1.0 is not "
                              "supported (only 2.0)\n");
}

// 120 channels share one accessor of 20,000 keys: 37 MiB of keys from a file of half a megabyte.
TEST_F(RefusalReasonsTest, KeyBudgetRefusalsNameTheBytesAndSuggestSplittingALongClip) {
    // Both clips have the same keys and channels and differ only in duration, 2 s against 720 s,
    // so the different endings of the reason come from the length alone.
    const std::string shortClip =
        RepeatedHips(2.0f, 20'000, 120).WriteFile(dir.File("short.glb"), Container::Glb).string();
    const std::string longClip =
        RepeatedHips(720.0f, 20'000, 120).WriteFile(dir.File("long.glb"), Container::Glb).string();
    // A key takes 4 bytes of time and 12 of translation: 16 * 20,000 * 120 is 38,400,000 bytes, or
    // 36.6 MiB, reported as 37. The budget's last digit is left open, and the group captures the
    // advice that ends the message.
    const std::regex figures("animation refused: its channels would hold 37 MiB of keys, over the 3[0-9] MiB "
                             "this file's budget allows(.*)");
    std::smatch match;
    const std::string skeleton = Write("skeleton.glb", cli_test::Skeleton());
    // Kept in a variable because the match refers into this string, so it must outlive the reads
    // of match[1].
    const std::string shortReason = Reason(skeleton, shortClip);
    ASSERT_TRUE(std::regex_match(shortReason, match, figures)) << shortReason;
    EXPECT_EQ(match[1].str(), ": far more keys than the file holds");
    const std::string longReason = Reason(skeleton, longClip);
    ASSERT_TRUE(std::regex_match(longReason, match, figures)) << longReason;
    EXPECT_EQ(match[1].str(), " (a clip this long, 12 minutes, is best split into shorter clips)");
}

}  // namespace
