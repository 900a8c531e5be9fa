/*
 * Runs the command on small clips and checks its exit code, its two forms of report and the files
 * it leaves on disk. The tests share a fixture that owns a temporary directory with a skeleton
 * file in it; each writes its inputs there, passes their paths to RunClipwright and inspects the
 * result. Without an output path the command replaces its inputs, so the bytes or the tree
 * snapshot to compare with must be taken after the last input is written and before the run. Exit
 * code 0 means that the run succeeded, 1 that a file failed or the skeleton was unusable, and 2
 * that the arguments were refused before work began.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include "cli_fixtures.h"
#include "run_command.h"
#include "support/bytes.h"
#include "support/temp_files.h"

namespace {

using cli_test::RunClipwright;
using fixture::Container;
using fixture::Storage;

// File contents are compared with == inside EXPECT_TRUE, so that a failure does not print whole files.

class OptimizeCommandTest : public ::testing::Test {
protected:
    // Must stay declared before skeleton, whose initialiser writes into this directory; members
    // are initialised in order of declaration.
    fixture::TempDir dir;
    std::string skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb).string();

    // Returns the path as a string, ready to be an argument. A name may carry a folder, which the
    // tests create beforehand, and writing a name again restores a clip that an earlier run
    // replaced.
    std::string WriteClip(const char* name, const fixture::GltfBuilder& clip = cli_test::Clip(),
                          Container container = Container::Json, Storage storage = Storage::Plain) {
        return clip.WriteFile(dir.File(name), container, storage).string();
    }
};

// Looks only at the two bytes that open a gzip stream and decompresses nothing. The size test
// comes first so that an empty or very short file gives false instead of a read past its end.
bool IsGzip(const std::vector<std::byte>& bytes) {
    return bytes.size() > 2 && bytes[0] == std::byte{0x1F} && bytes[1] == std::byte{0x8B};
}

TEST_F(OptimizeCommandTest, ReplacesTheFileInPlaceOrWritesTheSameResultToTheOutputPath) {
    // The same clip under two names: one is replaced in place, the other is read for a separate
    // output, and the two results must agree byte for byte.
    const std::string inPlace = WriteClip("in_place.gltf");
    const std::string input = WriteClip("input.gltf");
    const std::vector<std::byte> original = fixture::ReadFileBytes(input);
    const std::string output = dir.File("result.glb").string();

    const auto replaced = RunClipwright({"--skeleton", skeleton, inPlace});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_NE(replaced.out.find("in_place.gltf: 3 joints"), std::string::npos) << replaced.out;
    EXPECT_NE(replaced.out.find("1 file: 1 done, 0 failed"), std::string::npos) << replaced.out;
    const auto written = RunClipwright({"-s", skeleton, "-o", output, input});
    ASSERT_EQ(written.exitCode, 0) << written.err;

    // With an output path given, the input is only read.
    EXPECT_TRUE(fixture::ReadFileBytes(input) == original);
    const std::vector<std::byte> result = fixture::ReadFileBytes(output);
    EXPECT_TRUE(IsGzip(result));
    // One result was written to a .gltf name and the other to a .glb name, so equal bytes also
    // show that the extension does not change what is written.
    EXPECT_TRUE(result == fixture::ReadFileBytes(inPlace));
    const auto loaded = cli_test::Load(output);
    ASSERT_TRUE(loaded);
    // The skeleton's three joints come first, in its order, and the node that carries the morph
    // targets follows as the fourth.
    ASSERT_EQ(loaded->asset.nodes.size(), 4u);
    EXPECT_EQ(loaded->asset.nodes[0].name, "Hips");
    EXPECT_EQ(loaded->asset.nodes[3].name, "_MorphTarget_");
}

TEST_F(OptimizeCommandTest, SeveralFilesGoIntoTheOutputDirectoryUnderTheirNames) {
    const std::string first = WriteClip("first.gltf");
    // A zlib-wrapped GLB beside a plain JSON file: one batch may mix containers and compressions.
    const std::string second = WriteClip("second.glb", cli_test::Clip({.hipsOffset = 1}), Container::Glb, Storage::Zlib);
    const std::vector<std::byte> firstBytes = fixture::ReadFileBytes(first);
    // Neither "out" nor "nested" exists yet, so the command has to create both levels.
    const std::filesystem::path out = dir.File("out/nested");

    const auto result = RunClipwright({"-s", skeleton, "-o", out.string(), first, second});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fixture::ReadFileBytes(first) == firstBytes);
    EXPECT_TRUE(cli_test::Load(out / "first.gltf"));
    EXPECT_TRUE(cli_test::Load(out / "second.glb"));
}

TEST_F(OptimizeCommandTest, BatchReportsEveryBadFileWithItsStageAndWritesTheOthers) {
    const std::string good = WriteClip("good.gltf");
    const std::string missing = dir.File("missing.gltf").string();
    const std::string notGltf = dir.File("not_gltf.gltf").string();
    fixture::WriteFileBytes(notGltf, fixture::AsBytes("hello"));
    // The skeleton serves as a clip here: it parses, but it has no animation.
    const std::string noAnimation = cli_test::Skeleton().WriteFile(dir.File("no_animation.glb"), Container::Glb).string();
    const std::string corrupt = dir.File("corrupt.gz").string();
    std::vector<std::byte> truncated = fixture::GzipBytes(cli_test::Clip().Glb());
    // Half of a gzip stream keeps its header, so the file is still recognised as gzip and the
    // failure comes from its data, not from an unknown format.
    truncated.resize(truncated.size() / 2);
    fixture::WriteFileBytes(corrupt, truncated);
    const std::string alsoGood = WriteClip("also_good.glb", cli_test::Clip(), Container::Glb, Storage::Gzip);
    const std::string meshopt = WriteClip("meshopt.gltf", cli_test::ClipRequiring("EXT_meshopt_compression"));
    // The keys go to a separate file beside the JSON, so this clip parses but its motion cannot be
    // read.
    const std::string separate = cli_test::Clip()
                                     .WriteFile(dir.File("separate.gltf"), Container::Json, Storage::Plain,
                                                fixture::BufferStorage::External)
                                     .string();

    struct Expected {
        std::string file;
        const char* error;  // nullptr: succeeds
    };
    // Good files stand among the bad ones, so a failure that ended the batch early would leave
    // also_good.glb without its result. The messages are compared whole, which fixes their
    // wording.
    const std::vector<Expected> expected{
        {good, nullptr},
        {missing, "animation file could not be loaded (missing or unreadable)"},
        {notGltf, "animation file could not be loaded (not a glTF or GLB file the parser accepts: its first 4 bytes "
                  "hold neither \"{\" nor the GLB magic \"glTF\")"},
        {noAnimation, "animation file holds no animation"},
        {corrupt, "animation file could not be loaded (its gzip or zlib data is corrupt)"},
        {alsoGood, nullptr},
        {meshopt, "animation file could not be loaded (requires extension EXT_meshopt_compression, which is not "
                  "supported)"},
        {separate, "keys are in an external file (fixture.bin), which is not read; export the clip as binary glTF "
                   "(.glb), which holds its buffers inside the file"},
    };
    // Three workers share the eight files, yet the lines are matched to this table by position:
    // the report must keep argument order whatever finishes first.
    std::vector<std::string> arguments{"--json", "-j", "3", "-s", skeleton};
    std::vector<std::vector<std::byte>> before;
    for (const Expected& file : expected) {
        arguments.push_back(file.file);
        // The missing file gets an empty entry so that before[i] still belongs to expected[i]; the
        // comparison below skips it.
        before.push_back(std::filesystem::exists(file.file) ? fixture::ReadFileBytes(file.file) : std::vector<std::byte>{});
    }

    const auto result = RunClipwright(arguments);
    // One failed file is enough for exit code 1, even though others were written.
    EXPECT_EQ(result.exitCode, 1);
    const auto lines = cli_test::JsonLines(result.out);
    ASSERT_EQ(lines.size(), expected.size()) << result.out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].file);
        EXPECT_EQ(lines[i]["file"].GetString(), expected[i].file);
        EXPECT_EQ(lines[i]["ok"].GetBool(), expected[i].error == nullptr);
        if (expected[i].error != nullptr) {
            EXPECT_STREQ(lines[i]["error"].GetString(), expected[i].error);
            if (!before[i].empty()) {
                EXPECT_TRUE(fixture::ReadFileBytes(expected[i].file) == before[i]);
            }
        } else {
            EXPECT_TRUE(lines[i]["error"].IsNull());
            // good.gltf began as plain JSON, so a gzip header there shows that it was replaced.
            EXPECT_TRUE(IsGzip(fixture::ReadFileBytes(expected[i].file)));
        }
    }
    // Naming a file that does not exist must not create it.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(OptimizeCommandTest, RefusedClipsAreReportedByStageAndLeftUntouched) {
    struct Case {
        std::vector<std::string> flags;
        const char* reason;
    };
    // The same fault is reported by whichever stage meets it first: the additive conversion with
    // -a, otherwise the keyframe reduction. Level 0 does not skip that check.
    const std::vector<Case> cases{
        {{"-a"}, "overlapping.gltf: FAILED: additive conversion refused: key times not increasing"},
        {{"-l", "4"}, "overlapping.gltf: FAILED: keyframe reduction refused: key times not increasing"},
        {{"-l", "0"}, "overlapping.gltf: FAILED: keyframe reduction refused: key times not increasing"},
    };
    for (const Case& c : cases) {
        // Both clips are written again in each pass, because the run before replaced fine.gltf in
        // place.
        const std::string clip = WriteClip("overlapping.gltf", cli_test::ClipWithOverlappingChannels());
        const std::string fine = WriteClip("fine.gltf");
        const std::vector<std::byte> before = fixture::ReadFileBytes(clip);
        std::vector<std::string> arguments{"-s", skeleton, clip, fine};
        // The flags go in front of the arguments, ahead of the file names.
        arguments.insert(arguments.begin(), c.flags.begin(), c.flags.end());

        const auto result = RunClipwright(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.out.find(c.reason), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("2 files: 1 done, 1 failed"), std::string::npos) << result.out;
        EXPECT_TRUE(fixture::ReadFileBytes(clip) == before);
    }
}

// A clip of another character, broken weight times and non-finite keys fail with their reason and stay
// as they were, while the good file beside them is written.
TEST_F(OptimizeCommandTest, ClipsThatWouldLoseTheirMotionFailWithTheirReason) {
    fixture::GltfBuilder otherCharacter;
    // Four joints, none of them in the skeleton. The message names the first three and then "...",
    // so a fourth is needed to show the cut.
    for (const char* name : {"mixamorig:Hips", "mixamorig:Spine", "mixamorig:Chest", "mixamorig:Neck"}) {
        otherCharacter.AddNode({.name = name});
    }
    otherCharacter.AddAnimation();
    for (std::size_t node = 0; node < 4; ++node) {
        otherCharacter.AddChannel(0, node, "rotation", {0.0f, 1.0f}, cli_test::TurnsAboutZ({0.0f, 0.5f}));
    }
    // Hips rises; the face's jawOpen weights have `times` and "max" `max`.
    const auto face = [](std::vector<float> times, double max, std::vector<float> weights) {
        // Takes the declared maximum apart from the times, so that a clip can claim to end before
        // its last key. Times 0, 0.5, 1 with a maximum of 0.5 leave the key at 1 s outside the
        // clip.
        fixture::GltfBuilder clip;
        clip.AddNode({.name = "Hips"});
        clip.AddNode({.name = "Face", .mesh = clip.AddMesh("face", {"jawOpen"})});
        clip.AddAnimation();
        clip.AddChannel(0, 0, "translation", {0.0f, 1.0f}, {0, 1, 0, 0, 1.2f, 0});
        clip.AddChannel(0, 1, "weights", times, weights);
        // The weights channel was added last, and its key times are the second accessor from the
        // end, before its values. Adding another channel ahead of this line would make it edit the
        // wrong accessor.
        clip.Json()["accessors"][clip.Json()["accessors"].Size() - 2]["max"][0] = max;
        return clip;
    };
    fixture::GltfBuilder scaleOnly;
    scaleOnly.AddNode({.name = "Hips"});
    // AddAnimation returns the index that AddChannel takes, so both fit in one call. Scale is this
    // clip's only motion, and the output carries none.
    scaleOnly.AddChannel(scaleOnly.AddAnimation(), 0, "scale", {0.0f, 1.0f}, {1, 1, 1, 2, 2, 2});
    fixture::GltfBuilder nanTranslation = cli_test::Clip();
    // The NaN is the x of the second key, which lies at 1.5 s; the expected message names that
    // time and the joint, Head.
    nanTranslation.AddChannel(0, 2, "translation", {0.5f, 1.5f}, {0, 0, 0, std::numeric_limits<float>::quiet_NaN(), 0, 0});
    // Trades the places of two channels in the list; their keys stay as they are.
    nanTranslation.Json()["animations"][0]["channels"][3].Swap(nanTranslation.Json()["animations"][0]["channels"][5]);

    struct Case {
        std::string file;
        const char* reason;
    };
    // The external-file version of the other character's clip must give the same reason as the
    // GLB. That fixes which check wins: joints that do not match are reported ahead of keys that
    // cannot be read.
    const std::vector<Case> cases{
        {WriteClip("mixamo.glb", otherCharacter, Container::Glb),
         "no channel of the clip reaches a joint of the skeleton: the clip animates mixamorig:Hips, mixamorig:Spine, "
         "mixamorig:Chest, ... which the skeleton lacks"},
        {otherCharacter.WriteFile(dir.File("mixamo.gltf"), Container::Json, Storage::Plain, fixture::BufferStorage::External)
             .string(),
         "no channel of the clip reaches a joint of the skeleton: the clip animates mixamorig:Hips, mixamorig:Spine, "
         "mixamorig:Chest, ... which the skeleton lacks"},
        {WriteClip("scale.gltf", scaleOnly),
         "no channel of the clip reaches a joint of the skeleton: the clip animates only scale, which the output "
         "does not carry"},
        {WriteClip("late.gltf", face({0.0f, 0.5f, 1.0f}, 0.5, {0, 0.5f, 1})),
         "morph weights refused: key times not increasing or outside the clip"},
        {WriteClip("back.gltf", face({1.0f, 0.5f, 0.0f}, 1.0, {0, 0.5f, 1})),
         "morph weights refused: key times not increasing or outside the clip"},
        {WriteClip("infinite_weight.gltf", face({0.0f, 0.25f}, 0.25, {0, std::numeric_limits<float>::infinity()})),
         "key value not finite: face target jawOpen, weight at 0.25 s"},
        {WriteClip("nan_translation.gltf", nanTranslation), "key value not finite: joint Head, translation at 1.5 s"},
    };
    const std::string good = WriteClip("good.gltf");
    std::vector<std::string> arguments{"-s", skeleton, good};
    std::vector<std::vector<std::byte>> before;
    for (const Case& c : cases) {
        arguments.push_back(c.file);
        before.push_back(fixture::ReadFileBytes(c.file));
    }

    const auto result = RunClipwright(arguments);
    EXPECT_EQ(result.exitCode, 1);
    // The seven rows of the table and the one good clip make 8 files.
    EXPECT_NE(result.out.find("8 files: 1 done, 7 failed; "), std::string::npos) << result.out;
    // One file was done, so the summary carries its key totals; a batch with nothing done leaves
    // them out.
    EXPECT_NE(result.out.find("; keys "), std::string::npos) << result.out;
    EXPECT_TRUE(IsGzip(fixture::ReadFileBytes(good)));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].file);
        // The newline after the reason makes it the whole rest of the line, so extra text behind
        // it would fail the test.
        EXPECT_NE(result.out.find(cases[i].file + ": FAILED: " + cases[i].reason + "\n"), std::string::npos) << result.out;
        EXPECT_TRUE(fixture::ReadFileBytes(cases[i].file) == before[i]);
    }
}

// Without its skeleton no file can be converted: the run says why once, before any file, and touches
// nothing, not even the output directory.
TEST_F(OptimizeCommandTest, AnUnusableSkeletonIsReportedOnceAndNoFileIsTouched) {
    const std::string first = WriteClip("first.gltf");
    const std::string second = WriteClip("second.gltf");
    const std::string notGltf = dir.File("notes.glb").string();
    fixture::WriteFileBytes(notGltf, fixture::AsBytes("hello"));
    const std::string meshopt =
        cli_test::ClipRequiring("EXT_meshopt_compression").WriteFile(dir.File("meshopt.glb"), Container::Glb).string();
    fixture::GltfBuilder manyJoints;
    // The loop includes 1024 and so makes 1025 distinct names, joint0 to joint1024, one more than
    // the limit in the message.
    for (int joint = 0; joint <= 1024; ++joint) {
        manyJoints.AddNode({.name = "joint" + std::to_string(joint)});
    }
    const std::string tooMany = manyJoints.WriteFile(dir.File("many.glb"), Container::Glb).string();
    struct Case {
        std::string skeleton;
        std::string message;
    };
    const std::vector<Case> cases{
        {dir.File("nothing.glb").string(), "could not be read: missing or unreadable"},
        {notGltf, "could not be read: not a glTF or GLB file the parser accepts: its first 4 bytes hold neither "
                  "\"{\" nor the GLB magic \"glTF\""},
        {meshopt, "could not be read: requires extension EXT_meshopt_compression, which is not supported"},
        {tooMany, "could not be used: it has more than 1024 distinct joint names"},
    };
    // Taken after every input and bad skeleton is written. The "out" directory does not exist at
    // this point, so creating it would show up as a difference.
    const std::vector<fixture::TreeEntry> tree = fixture::Snapshot(dir.Path());
    for (const Case& c : cases) {
        // The message goes to standard error in both forms, and --json adds no line to standard
        // output.
        for (const bool json : {false, true}) {
            SCOPED_TRACE(c.message + (json ? " (json)" : ""));
            std::vector<std::string> arguments{"-s", c.skeleton, "-o", dir.File("out").string(), first, second};
            if (json) {
                arguments.push_back("--json");
            }
            const auto result = RunClipwright(arguments);
            EXPECT_EQ(result.exitCode, 1);
            // Equality with the whole text is what proves "once": two clips were named, and a
            // message for each would make it longer.
            EXPECT_EQ(result.err, "clipwright: the skeleton " + c.skeleton + " " + c.message + "\n");
            EXPECT_TRUE(result.out.empty()) << result.out;
            EXPECT_TRUE(fixture::Snapshot(dir.Path()) == tree) << fixture::Describe(fixture::Snapshot(dir.Path()));
        }
    }
}

// The sums of a batch where nothing was done are zeros that only say it again.
TEST_F(OptimizeCommandTest, TheSummaryOfABatchWithNothingDoneLeavesOutItsEmptyTotals) {
    const std::string bad = dir.File("bad.glb").string();
    fixture::WriteFileBytes(bad, fixture::AsBytes("hello"));
    // Two kinds of failure, an unparsable file and a missing one, so that no file is done.
    const auto result = RunClipwright({"-s", skeleton, bad, dir.File("missing.glb").string()});
    EXPECT_EQ(result.exitCode, 1);
    // Cuts out the last line. The search starts at size - 2 to step over the final newline: in
    // "a\nb\n", of size 4, it starts at 2, finds the newline at 1 and returns "b\n".
    const std::string summary = result.out.substr(result.out.rfind('\n', result.out.size() - 2) + 1);
    // regex_match must match the whole line, so any total between the counts and the elapsed time
    // fails it. The time may be printed in ms or in s.
    EXPECT_TRUE(std::regex_match(summary, std::regex("2 files: 0 done, 2 failed; [0-9.]+ m?s\n"))) << summary;
}

// A name holding a newline or an escape sequence is written as the JSON report writes it, so that every
// file keeps one line and nothing reaches the terminal as a control sequence.
TEST_F(OptimizeCommandTest, NamesWithControlCharactersAreEscapedInTheHumanReport) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows file names hold no control characters";
#else
    const std::string good = WriteClip("walk\nrun.gltf");
    // The name holds ESC [2J, the sequence that clears a terminal. The hex escape ends at the
    // bracket, which is not a hex digit.
    const std::string bad = dir.File("bad\x1b[2J.gltf").string();
    fixture::WriteFileBytes(bad, fixture::AsBytes("hello"));
    const std::string folder = dir.Path().string();

    const auto human = RunClipwright({"-j", "1", "-s", skeleton, good, bad});
    EXPECT_EQ(human.exitCode, 1);
    // Position 0 means that the good file's line opens the report. The name appears in quotes,
    // with its newline written as a backslash and an n.
    EXPECT_EQ(human.out.find("\"" + folder + "/walk\\nrun.gltf\": 3 joints"), 0u) << human.out;
    // The newline in front of the quote shows that the second file's entry starts a line of its
    // own.
    EXPECT_NE(human.out.find("\n\"" + folder + "/bad\\u001B[2J.gltf\": FAILED: animation file could not be loaded"),
              std::string::npos)
        << human.out;
    // A raw newline from the first name would make this count 5.
    EXPECT_EQ(std::count(human.out.begin(), human.out.end(), '\n'), 4)
        << "two files, the first one's note of what it left out, and the summary";
    EXPECT_EQ(human.out.find('\x1b'), std::string::npos);

    const auto json = RunClipwright({"--json", "-s", skeleton, good, bad});
    const auto lines = cli_test::JsonLines(json.out);
    ASSERT_EQ(lines.size(), 2u);
    // Parsing the JSON undoes the escapes, so the exact file names come back for a script to use.
    EXPECT_EQ(lines[0]["file"].GetString(), good);
    EXPECT_EQ(lines[1]["file"].GetString(), bad);
#endif
}

TEST_F(OptimizeCommandTest, JsonFiguresMatchTheFilesAndADryRunPredictsThemWithoutWriting) {
    const std::string clip = WriteClip("clip.gltf");
    const std::string second = WriteClip("second.gltf");
    // Kept for two uses: to show that the dry runs changed nothing, and as the size that
    // "bytesBefore" must report after the clip has been replaced.
    const std::vector<std::byte> before = fixture::ReadFileBytes(clip);
    const std::filesystem::path out = dir.File("out");

    // Covers the dry run with an output directory, which must not be created; the next run covers
    // it in place, through the short flag and the human report.
    const auto dryRun = RunClipwright({"--json", "--dry-run", "-s", skeleton, "-o", out.string(), clip, second});
    EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    const auto inPlaceDryRun = RunClipwright({"-n", "-s", skeleton, clip});
    EXPECT_EQ(inPlaceDryRun.exitCode, 0);
    EXPECT_NE(inPlaceDryRun.out.find("dry run: nothing written"), std::string::npos) << inPlaceDryRun.out;
    EXPECT_TRUE(fixture::ReadFileBytes(clip) == before);

    // The real run has to follow both dry runs, because it replaces the clip they read.
    const auto real = RunClipwright({"--json", "-s", skeleton, clip});
    ASSERT_EQ(real.exitCode, 0) << real.err;
    const auto predicted = cli_test::JsonLines(dryRun.out);
    const auto actual = cli_test::JsonLines(real.out);
    ASSERT_EQ(predicted.size(), 2u);
    ASSERT_EQ(actual.size(), 1u);
    const auto& line = actual[0];
    const auto output = cli_test::Load(clip);
    ASSERT_TRUE(output);
    // Counted in the written file itself, so the reported figures are checked against the output
    // and not against another report.
    const cli_test::KeyCounts after = cli_test::CountKeys(*output);

    EXPECT_TRUE(line["written"].GetBool());
    EXPECT_FALSE(predicted[0]["written"].GetBool());
    EXPECT_EQ(line["joints"].GetUint64(), 3u);
    // Import: Hips 3 translations and 3 rotations, Head 5 translations, Spine 2 rotations, one filler
    // key for each track without a channel.
    EXPECT_EQ(line["translationKeysBefore"].GetUint64(), 9u);
    // 3 for Hips, 2 for Spine and 1 filler for Head make 6; the 9 translations above are 3 for
    // Hips, 5 for Head and 1 filler for Spine.
    EXPECT_EQ(line["rotationKeysBefore"].GetUint64(), 6u);
    EXPECT_EQ(line["translationKeysAfter"].GetUint64(), after.translation);
    EXPECT_EQ(line["rotationKeysAfter"].GetUint64(), after.rotation);
    // The clip must lose some translation keys, or the before and after figures could be mixed up
    // unnoticed.
    EXPECT_LT(after.translation, 9u);
    EXPECT_EQ(line["morphTargetsExported"].GetUint64(), output->asset.meshes.at(0).targetNames.value().size());
    EXPECT_EQ(line["bytesBefore"].GetUint64(), before.size());
    EXPECT_EQ(line["bytesAfter"].GetUint64(), std::filesystem::file_size(clip));
    EXPECT_GE(line["milliseconds"].GetDouble(), 0.0);
    // The dry run aimed at the "out" directory and the real run at the clip itself, so these
    // figures must not depend on the destination. The dry run's "bytesAfter" has to equal the size
    // of a file it never wrote.
    for (const char* figure : {"translationKeysAfter", "rotationKeysAfter", "morphTargetsExported", "bytesBefore",
                               "bytesAfter"}) {
        EXPECT_EQ(predicted[0][figure].GetUint64(), line[figure].GetUint64()) << figure;
    }
    // The dry run still reports the path it would have used: the output directory joined with the
    // input's file name.
    EXPECT_EQ(std::string(predicted[0]["output"].GetString()), (out / "clip.gltf").string());
}

TEST_F(OptimizeCommandTest, LevelsOutsideTheRangeAreClampedLikeTheLibrary) {
    // Each level gets its own copy of the same clip, named after the level, so the files differ
    // only in the setting they were optimised with.
    const auto optimised = [&](const std::string& level) {
        const std::string clip = WriteClip(("level" + level + ".gltf").c_str());
        const auto result = RunClipwright({"-s", skeleton, "-l", level, clip});
        EXPECT_EQ(result.exitCode, 0) << level << result.err;
        return fixture::ReadFileBytes(clip);
    };
    EXPECT_TRUE(optimised("-5") == optimised("0"));
    // Clamping is told apart from keeping only the low byte, which would turn 256 into 0 and 1000
    // into 232.
    EXPECT_TRUE(optimised("256") == optimised("255"));
    EXPECT_TRUE(optimised("1000") == optimised("255"));
    // Shows that the level does affect this clip. If every level gave the same bytes, the
    // comparisons above would prove nothing.
    EXPECT_TRUE(optimised("0") != optimised("4"));
}

TEST_F(OptimizeCommandTest, UsageErrorsExitWithTwoAndOneLineBeforeTouchingAnyFile) {
    const std::string clip = WriteClip("clip.gltf");
    const std::vector<std::byte> before = fixture::ReadFileBytes(clip);
    const std::string other = WriteClip("other.gltf");
    // Shares its file name with clip but sits in another folder: the two collide only when an
    // output directory drops their folders.
    const std::string sameName = (dir.File("sub") / "clip.gltf").string();
    std::filesystem::create_directory(dir.File("sub"));
    fixture::WriteFileBytes(sameName, before);

    struct Case {
        std::vector<std::string> arguments;
        const char* message;
        // Holds the command name with a trailing space because it is pasted in front of "--help":
        // "inspect " gives "see clipwright inspect --help", and the empty default gives "see
        // clipwright --help".
        const char* helpOf = "";  // the command whose help the error points to
    };
    // The messages are fragments searched for in the error, so several rows fix only the option
    // named and not the full wording.
    const std::vector<Case> cases{
        {{clip}, "--skeleton is required"},
        {{"-s", skeleton}, "at least one ANIMATION is required"},
        {{"-s", skeleton, "-l", "four", clip}, "--level"},
        {{"-s", skeleton, "-j", "0", clip}, "--jobs"},
        {{"-s", skeleton, "--frobnicate", clip}, "--frobnicate"},
        {{"-s", skeleton, clip, clip}, "would both be written to"},
        {{"-s", skeleton, "-o", dir.File("out").string(), clip, sameName}, "would both be written to"},
        {{"-s", skeleton, "-o", other, clip, sameName}, "--output must be a directory"},
        {{"-s", skeleton, "inspect", clip}, "before a command name", "inspect "},
        {{"inspect"}, "FILE is required", "inspect "},
        {{"compare", clip}, "OPTIMISED", "compare "},
        {{"preview", clip}, "CLIP is required", "preview "},
        {{"help", "frobnicate"}, "help takes one command name"},
        // An empty value (a script's unset variable) is not the option left out: an empty --output
        // would replace every input in place.
        {{"-o", "", "-s", skeleton, clip, other}, "--output must not be empty"},
        {{"compare", "--html", "", clip, other}, "--html must not be empty", "compare "},
        {{"compare", "--additive", "--skeleton", "", clip, other}, "--skeleton must not be empty", "compare "},
        {{"preview", "-o", "", clip, other}, "--output must not be empty", "preview "},
    };
    // Covers the whole directory, so an output file created by a refused command is caught as well
    // as a changed input.
    const std::vector<fixture::TreeEntry> tree = fixture::Snapshot(dir.Path());
    for (const Case& c : cases) {
        const auto result = RunClipwright(c.arguments);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(result.exitCode, 2);
        // The one line that matters and where the help is, not the help itself.
        const std::string see = std::string("\nsee clipwright ") + c.helpOf + "--help\n";
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(result.err.rfind("clipwright: ", 0), 0u) << result.err;
        // The first newline must be the one that opens the help pointer, so the message has
        // exactly one line. For "clipwright: X" that newline is at 13 and the pointer is 23 long,
        // which makes 36 characters in all.
        EXPECT_EQ(result.err.find('\n') + see.size(), result.err.size()) << result.err;
        EXPECT_TRUE(result.err.ends_with(see)) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
        EXPECT_TRUE(fixture::Snapshot(dir.Path()) == tree) << "now:\n" << fixture::Describe(fixture::Snapshot(dir.Path()));
    }
    EXPECT_TRUE(fixture::ReadFileBytes(clip) == before);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out")));

    const auto version = RunClipwright({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The literals are joined at compile time, so the macro must expand to a string literal.
    EXPECT_EQ(version.out, "clipwright " CLIPWRIGHT_EXPECTED_VERSION "\n");
}

// Windows file systems take names that differ only in case for one name: two such outputs are one file,
// which each worker would replace with its own clip. Elsewhere they are two files, and both are written.
TEST_F(OptimizeCommandTest, OutputNamesThatDifferOnlyInCaseAreOneFileOnWindows) {
    std::filesystem::create_directory(dir.File("src1"));
    std::filesystem::create_directory(dir.File("src2"));
    const std::string upper = WriteClip("src1/Walk.glb", cli_test::Clip(), Container::Glb);
    // The offset gives this clip other content than Walk.glb, so the two inputs are not copies of
    // each other.
    const std::string lower = WriteClip("src2/walk.glb", cli_test::Clip({.hipsOffset = 1}), Container::Glb);
    const std::string same = WriteClip("same.glb", cli_test::Clip(), Container::Glb);
#ifdef _WIN32
    const std::string sameInCapitals = dir.File("SAME.GLB").string();  // names `same`
#else
    const std::string sameInCapitals = WriteClip("SAME.GLB", cli_test::Clip({.hipsOffset = 1}), Container::Glb);
#endif
    // The names meet in two ways: as outputs that share one directory, and as inputs that are each
    // replaced in place.
    const std::vector<std::vector<std::string>> cases{
        {"-s", skeleton, "-o", dir.File("out").string(), upper, lower},
        {"-s", skeleton, same, sameInCapitals},
    };
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(arguments[arguments.size() - 2] + " " + arguments.back());
        // Taken anew in each pass, since a pass that succeeds leaves new or replaced files behind.
        const std::vector<fixture::TreeEntry> before = fixture::Snapshot(dir.Path());
        const auto result = RunClipwright(arguments);
#ifdef _WIN32
        EXPECT_EQ(result.exitCode, 2) << result.out;
        EXPECT_NE(result.err.find("would both be written to"), std::string::npos) << result.err;
        // The clash must be found before the first file is written, not while the workers run.
        EXPECT_TRUE(fixture::Snapshot(dir.Path()) == before);
#else
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.out.find("2 files: 2 done, 0 failed"), std::string::npos) << result.out;
#endif
    }
}

// The skeleton is read first and by every file of the run: writing a clip over it loses it, and each
// later run would take that clip for its skeleton. Whatever name leads there, nothing is written.
TEST_F(OptimizeCommandTest, AnOutputOntoTheSkeletonIsAUsageErrorAndWritesNothing) {
    const std::string clip = WriteClip("clip.gltf");
    std::filesystem::create_directory(dir.File("sub"));
    const std::string hardLink = dir.File("hard_link.glb").string();
    std::error_code hardLinkError;
    // The overload with an error code reports a refusal instead of throwing, so a file system
    // without links drops those rows and keeps the rest of the test.
    std::filesystem::create_hard_link(skeleton, hardLink, hardLinkError);
    const std::string symbolicLink = dir.File("symbolic_link.glb").string();
    std::error_code symbolicLinkError;
    std::filesystem::create_symlink(skeleton, symbolicLink, symbolicLinkError);
    // A clip that bears the skeleton's file name, in a pack of its own.
    std::filesystem::create_directory(dir.File("pack"));
    const std::string namesake = WriteClip("pack/skeleton.glb", cli_test::Clip(), Container::Glb);

    // The rows reach the skeleton by its own path, by a path through "sub/..", as an input
    // replaced in place, and through an output directory where a clip of the same name would land
    // on it. With two clips, the harmless first one must not be written either. A dry run is
    // refused as well, although it would write nothing.
    std::vector<std::vector<std::string>> cases{
        {"-s", skeleton, "-o", skeleton, clip},
        {"-s", skeleton, "-o", (dir.File("sub") / ".." / "skeleton.glb").string(), clip},
        {"-s", skeleton, skeleton},
        {"-s", skeleton, "-o", dir.Path().string(), namesake},
        {"-s", skeleton, "-o", dir.Path().string(), clip, namesake},
        {"-n", "-s", skeleton, "-o", skeleton, clip},
    };
    // Links the file system refuses are left out.
    if (!hardLinkError) {
        cases.push_back({"-s", skeleton, "-o", hardLink, clip});
        // The link now stands for the skeleton and the original name for the output. Both names
        // lead to one file, so comparing paths as text would miss it in either direction.
        cases.push_back({"-s", hardLink, "-o", skeleton, clip});
    }
    if (!symbolicLinkError) {
        cases.push_back({"-s", skeleton, "-o", symbolicLink, clip});
    }
    // Comes after the links are made, because they are entries of the tree too.
    const std::vector<fixture::TreeEntry> before = fixture::Snapshot(dir.Path());
    const std::vector<std::byte> skeletonBytes = fixture::ReadFileBytes(skeleton);
    for (const std::vector<std::string>& arguments : cases) {
        const auto result = RunClipwright(arguments);
        SCOPED_TRACE(arguments[arguments.size() - 2] + " " + arguments.back());
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("would be written over the skeleton file"), std::string::npos) << result.err;
        // The refusal covers the whole run, so no file gets a report line.
        EXPECT_TRUE(result.out.empty()) << result.out;
        const std::vector<fixture::TreeEntry> after = fixture::Snapshot(dir.Path());
        EXPECT_TRUE(after == before) << "now:\n" << fixture::Describe(after);
    }
    // Reads the skeleton's content directly, in addition to the tree comparison after each run.
    EXPECT_TRUE(fixture::ReadFileBytes(skeleton) == skeletonBytes);
}

// Run by scripts/test-tsan under ThreadSanitizer: the workers must share nothing they write.
TEST_F(OptimizeCommandTest, ParallelBatchWritesTheSameBytesAsASerialOne) {
    constexpr int kFiles = 16;
    std::vector<std::string> inputs;
    // A small offset of its own gives each clip, and so each output, different bytes; a worker
    // that wrote another file's result would then be noticed.
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "clip" + std::to_string(i) + ".glb";
        inputs.push_back(WriteClip(name.c_str(), cli_test::Clip({.hipsOffset = 0.01f * static_cast<float>(i)}),
                                   Container::Glb, Storage::Gzip));
    }
    // Only the number of workers and the output directory change between calls. With the inputs
    // left as they are, the second run starts from the same files as the first.
    const auto run = [&](const char* jobs, const char* directory) {
        std::vector<std::string> arguments{"-j", jobs, "-s", skeleton, "-o", dir.File(directory).string()};
        arguments.insert(arguments.end(), inputs.begin(), inputs.end());
        const auto result = RunClipwright(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        // Not a terminal: no progress line.
        EXPECT_TRUE(result.err.empty()) << result.err;
        return result.out;
    };
    const std::string serialReport = run("1", "serial");
    // This report is dropped: the files on disk are what the two runs are compared by.
    run("8", "parallel");

    std::vector<std::byte> previous;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "clip" + std::to_string(i) + ".glb";
        const std::vector<std::byte> serial = fixture::ReadFileBytes(dir.File("serial") / name);
        EXPECT_TRUE(fixture::ReadFileBytes(dir.File("parallel") / name) == serial) << name;
        // Confirms that neighbouring clips really differ, without which equal files would say
        // little about mixed-up results. previous starts out empty, so the first file passes as
        // long as it has content.
        EXPECT_TRUE(serial != previous) << name;
        previous = serial;
    }
    EXPECT_NE(serialReport.find("16 files: 16 done, 0 failed"), std::string::npos) << serialReport;
}

}  // namespace
