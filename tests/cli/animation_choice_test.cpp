// Converting another animation than a file's first (--animation), or each of them into a file of its
// own (--each-animation): every output is the library's for a file holding only that animation.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "clipwright.h"
#include "cli_fixtures.h"
#include "run_command.h"
#include "support/bytes.h"
#include "support/gltf_fixture.h"
#include "support/temp_files.h"

namespace {

using cli_test::RunClipwright;
using fixture::Container;
using fixture::GltfBuilder;

// One needs its "/" replaced, one is unnamed, and the last differs from the first only in case once
// made safe.
const std::vector<std::string> kAnimationNames = {"Walk/Run", "", "walk_run"};

// Hips, Spine and Head, and the animations of kAnimationNames, each moving Hips its own way; with
// `only`, that animation alone, in the same nodes.
GltfBuilder ThreeAnimations(std::optional<std::size_t> only = std::nullopt) {
    GltfBuilder b;
    // The three nodes are added whichever animation is asked for, so a file with one animation has
    // the same skeleton as the file with all three. Any other difference would break the byte
    // comparisons built on it.
    const std::size_t hips = b.AddNode({.name = "Hips", .translation = {{0, 1, 0}}});
    b.AddNode({.name = "Spine", .translation = {{0, 0.2f, 0}}});
    b.AddNode({.name = "Head", .translation = {{0, 0.3f, 0}}});
    for (std::size_t index = 0; index < kAnimationNames.size(); ++index) {
        // Skipping inside the loop keeps `index` the animation's place in the full list, and the
        // motion below is computed from it. Animation 2 written alone therefore still gets the
        // keys it has beside the others.
        if (only && *only != index) {
            continue;
        }
        const std::size_t animation = b.AddAnimation(kAnimationNames[index]);
        // The rise is 0.5, 1 and 1.5 for the three animations. For index 2, Hips goes from (0, 1,
        // 0) through (0, 2.5, 0) at 0.5 s to (1.5, 1, 0) at 1 s.
        const float rise = 0.5f * static_cast<float>(index + 1);
        b.AddChannel(animation, hips, "translation", {0.0f, 0.5f, 1.0f}, {0, 1, 0, 0, 1 + rise, 0, rise, 1, 0});
        b.AddChannel(animation, hips, "rotation", {0.0f, 1.0f},
                     cli_test::TurnsAboutZ({0.0f, 0.3f * static_cast<float>(index + 1)}));
    }
    return b;
}

// What the library writes for the file holding only animation `index`.
std::vector<std::byte> LibraryOutput(const fixture::TempDir& dir, const std::filesystem::path& skeleton,
                                     std::size_t index) {
    // The file is named after the index, so asking twice for one animation writes the same file
    // afresh from the builder, not from an earlier result.
    const std::filesystem::path alone =
        ThreeAnimations(index).WriteFile(dir.File("alone" + std::to_string(index) + ".glb"), Container::Glb);
    // The library's result is read back from the path it was given, so the call must come before
    // the read. The 4 has to match the "-l 4" of the runs compared with it. EXPECT is used because
    // gtest's ASSERT macros cannot return from a function that has a return value.
    EXPECT_TRUE(OptimizeAnimation(alone.string().c_str(), skeleton.string().c_str(), 4, false));
    return fixture::ReadFileBytes(alone);
}

TEST(AnimationChoice, AnimationByIndexOrNameIsTheLibrarysOutputForThatAnimationAlone) {
    const fixture::TempDir dir;
    const std::filesystem::path skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb);
    const std::filesystem::path clip = ThreeAnimations().WriteFile(dir.File("clip.glb"), Container::Glb);
    struct Case {
        std::string argument;
        std::size_t index;
        std::string note;  // what the output leaves out
    };
    // Indices count from 0, and an unnamed animation is reported as "animation" and its index. The
    // note says "after the first" when animation 0 is chosen and "other" when a later one is. The
    // order of the rows matters, as the comparisons after the loop pick outputs by position.
    const std::vector<Case> cases = {
        {"0", 0, "2 animations after the first (animation 1, walk_run)"},
        {"1", 1, "2 other animations (Walk/Run, walk_run)"},
        {"Walk/Run", 0, "2 animations after the first (animation 1, walk_run)"},
        {"walk_run", 2, "2 other animations (Walk/Run, animation 1)"},
    };
    std::vector<std::vector<std::byte>> outputs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // The count of outputs so far numbers the file, giving out0.glb to out3.glb, so no run
        // overwrites an earlier result.
        const std::filesystem::path output = dir.File("out" + std::to_string(outputs.size()) + ".glb");
        const auto result = RunClipwright({"-l", "4", "--animation", c.argument, "-o", output.string(), "--skeleton",
                                           skeleton.string(), clip.string()});
        // A failed ASSERT leaves the whole test, so the indexing after the loop is reached only
        // with all four outputs present.
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_NE(result.out.find(c.note), std::string::npos) << result.out;
        outputs.push_back(fixture::ReadFileBytes(output));
        EXPECT_EQ(outputs.back(), LibraryOutput(dir, skeleton, c.index));
    }
    // The animations move differently, so equal outputs above are no accident.
    EXPECT_NE(outputs[0], outputs[1]);
    // Output 3 is walk_run. Output 2 is left out of these checks because it is Walk/Run chosen by
    // name, the same animation as output 0.
    EXPECT_NE(outputs[1], outputs[3]);
    EXPECT_NE(outputs[0], outputs[3]);
}

TEST(AnimationChoice, EachAnimationWritesOneLibraryOutputPerAnimationUnderASafeUniqueName) {
    const fixture::TempDir dir;
    const std::filesystem::path skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb);
    // The input is gzipped, yet the expected names drop both ".glb" and ".gz" from the stem, and
    // the bytes must equal those the library gives for a plain .glb.
    const std::filesystem::path clip = ThreeAnimations().WriteFile(dir.File("clip.glb.gz"), Container::Glb,
                                                                   fixture::Storage::Gzip);
    const std::filesystem::path out = dir.File("out");
    const auto result = RunClipwright({"-l", "4", "--each-animation", "-o", out.string(), "--skeleton",
                                       skeleton.string(), clip.string()});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    // These are in animation order, so a position here is also the index given to LibraryOutput.
    // The unnamed animation takes its index, 1. "walk_run" gets ".2" because it equals "Walk_Run"
    // when case is ignored, and the two would be one file on a file system that ignores case.
    const std::vector<std::string> names = {"clip.Walk_Run.glb", "clip.1.glb", "clip.walk_run.2.glb"};
    // The same three names in byte order, "1" before "W" before "w", compared as a whole so that a
    // stray extra file fails the test.
    EXPECT_EQ(fixture::EntryNames(out), (std::vector<std::string>{"clip.1.glb", "clip.Walk_Run.glb",
                                                                  "clip.walk_run.2.glb"}));
    for (std::size_t index = 0; index < names.size(); ++index) {
        SCOPED_TRACE(names[index]);
        EXPECT_EQ(fixture::ReadFileBytes(out / names[index]), LibraryOutput(dir, skeleton, index));
        // A line per output, naming it.
        EXPECT_EQ(cli_test::Occurrences(result.out, " -> " + (out / names[index]).string() + ": "), 1u) << result.out;
    }
    // The summary counts outputs, not inputs: one clip was given.
    EXPECT_NE(result.out.find("3 files: 3 done, 0 failed"), std::string::npos) << result.out;
}

// Outputs of each animation's name, as --each-animation writes them (its JSON lines name them).
TEST(AnimationChoice, EachAnimationMakesNamesSafeOnEveryFileSystemAndUniqueIgnoringCase) {
    struct Case {
        std::string animation;
        std::string file;  // after the stem and its dot, before ".glb"
    };
    const std::string longName(150, 'x');
    std::string accented;
    // 60 characters make 120 bytes. The expected cut at 100 bytes keeps 50 whole characters, so
    // the limit counts bytes; a limit of 100 characters would leave this name uncut.
    for (int i = 0; i < 60; ++i) {
        accented += "\xc3\xa9";  // é, two bytes
    }
    // A row's position is its animation's index, so inserting or moving rows changes the expected
    // "4", "5" and "16", the names of animations with nothing usable in theirs. Suffixes start at
    // 2 and skip names already taken: after "walk", "WALK" becomes "WALK.2" and "Walk" becomes
    // "Walk.3", then "walk.2" clashes with "WALK.2" and becomes "walk.2.2". CON, NUL and COM1 are
    // device names on Windows, even before an extension, while COM10 is not.
    const std::vector<Case> cases = {
        {"Walk/Run", "Walk_Run"},
        {"a<b>c:d\"e\\f|g?h*i", "a_b_c_d_e_f_g_h_i"},
        {"tab\there\x7f", "tab_here_"},
        {"Idle. . ", "Idle"},
        {"", "4"},
        {"...", "5"},
        {"CON", "CON_"},
        {"nul.x", "nul_.x"},
        {"com1", "com1_"},
        {"COM10", "COM10"},
        {"Conga", "Conga"},
        {"walk", "walk"},
        {"WALK", "WALK.2"},
        {"Walk", "Walk.3"},
        {"walk.2", "walk.2.2"},
        {"0", "0"},
        {"", "16"},
        {"16", "16.2"},
        {longName, std::string(100, 'x')},
        {accented, accented.substr(0, 100)},
    };
    GltfBuilder b;
    const std::size_t hips = b.AddNode({.name = "Hips"});
    for (const Case& c : cases) {
        const std::size_t animation = b.AddAnimation(c.animation);
        b.AddChannel(animation, hips, "translation", {0.0f, 1.0f}, {0, 0, 0, 1, 0, 0});
    }
    const fixture::TempDir dir;
    const std::filesystem::path skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb);
    // The upper-case extension must be recognised and removed too, while the stem keeps its
    // capital: outputs start with "Clip.".
    const std::filesystem::path clip = b.WriteFile(dir.File("Clip.GLTF"), Container::Json);
    // A dry run reports the output paths without writing them, so the names can be checked
    // whatever the file system running the test accepts.
    const auto result = RunClipwright({"--json", "--dry-run", "--each-animation", "-o", dir.File("out").string(),
                                       "--skeleton", skeleton.string(), clip.string()});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<rapidjson::Document> lines = cli_test::JsonLines(result.out);
    ASSERT_EQ(lines.size(), cases.size()) << result.out;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // JSON text is UTF-8. Building the path from char8_t says so explicitly; from plain char,
        // Windows would read the accented name in its own code page.
        const std::filesystem::path output =
            std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(lines[i]["output"].GetString())));
        const std::u8string name = output.filename().u8string();
        EXPECT_EQ(std::string(name.begin(), name.end()), "Clip." + cases[i].file + ".glb");
    }
}

TEST(AnimationChoice, NoSuchAnimationFailsTheFileNamingTheAnimationsItHolds) {
    const fixture::TempDir dir;
    const std::filesystem::path skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb);
    const std::filesystem::path clip = ThreeAnimations().WriteFile(dir.File("clip.glb"), Container::Glb);
    GltfBuilder many = cli_test::Skeleton();
    // Fourteen animations are more than the message lists: it names the first eight, then gives
    // the total.
    for (std::size_t i = 0; i < 14; ++i) {
        many.AddChannel(many.AddAnimation("clip" + std::to_string(i)), 0, "translation", {0.0f, 1.0f},
                        {0, 0, 0, 1, 0, 0});
    }
    const std::filesystem::path manyClips = many.WriteFile(dir.File("many.glb"), Container::Glb);
    const std::vector<std::byte> before = fixture::ReadFileBytes(clip);
    struct Case {
        std::string argument;
        std::filesystem::path file;
        std::string reason;
    };
    // Names match by exact case, so "walk/run" does not find "Walk/Run". Index 3 is one past the
    // last. A number too large for 64 bits is held at the largest value, 2^64 - 1, and does not
    // wrap round to an index that might exist.
    const std::vector<Case> cases = {
        {"Run", clip, "no animation named Run: the file holds Walk/Run, animation 1, walk_run (3)"},
        {"walk/run", clip, "no animation named walk/run: the file holds Walk/Run, animation 1, walk_run (3)"},
        {"3", clip, "no animation 3: the file holds Walk/Run, animation 1, walk_run (3)"},
        {"99999999999999999999999", clip, "no animation 18446744073709551615: "},
        {"Run", manyClips, "the file holds clip0, clip1, clip2, clip3, clip4, clip5, clip6, clip7, ... (14)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // No -o is given, so the comparison after the loop checks that a failed choice leaves the
        // input itself untouched.
        const auto result = RunClipwright({"--animation", c.argument, "--skeleton", skeleton.string(), c.file.string()});
        // A missing animation fails its file, with exit code 1 and the reason on standard output.
        // Usage errors, tested below, exit with 2 and write to standard error.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.out.find(": FAILED: "), std::string::npos) << result.out;
        EXPECT_NE(result.out.find(c.reason), std::string::npos) << result.out;
    }
    EXPECT_EQ(fixture::ReadFileBytes(clip), before);
}

TEST(AnimationChoice, UsageErrorsTouchNoFile) {
    const fixture::TempDir dir;
    const std::filesystem::path skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb);
    const std::filesystem::path clip = ThreeAnimations().WriteFile(dir.File("clip.glb"), Container::Glb);
    // The same clip as .gltf: its outputs would have the .glb's names.
    const std::filesystem::path twin = ThreeAnimations().WriteFile(dir.File("clip.gltf"), Container::Json);
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each row breaks one rule: no output directory, two options that exclude each other, an
    // output that is an existing file, and two inputs with the same stem, "clip".
    const std::vector<Case> cases = {
        {{"--each-animation", clip.string()}, "--each-animation needs -o DIR"},
        {{"--each-animation", "--animation", "1", "-o", dir.File("out").string(), clip.string()}, "excludes"},
        {{"--each-animation", "-o", clip.string(), clip.string()}, "--output must be a directory with --each-animation"},
        {{"--each-animation", "-o", dir.File("out").string(), clip.string(), twin.string()},
         "would both be written to"},
    };
    // Taken once every input is written, so any difference at the end comes from the runs.
    const std::vector<fixture::TreeEntry> before = fixture::Snapshot(dir.Path());
    for (const Case& c : cases) {
        // The skeleton is supplied in every case, so that its absence cannot be the error
        // reported.
        std::vector<std::string> arguments = {"--skeleton", skeleton.string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto result = RunClipwright(arguments);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    EXPECT_EQ(fixture::Snapshot(dir.Path()), before);
}

}  // namespace
