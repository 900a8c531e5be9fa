// What file arguments stand for: a folder for the clips in it (on every platform), a wildcard pattern
// for what it matches (on Windows, whose shells pass patterns on unexpanded).

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include "cli_fixtures.h"
#include "run_command.h"
#include "support/bytes.h"
#include "support/temp_files.h"

namespace {

using cli_test::RunClipwright;
using fixture::Container;
using fixture::Storage;

// A file taken and where it goes, both relative to the test's folder.
struct Taken {
    std::string file;
    std::string output;
    // Equality compares both strings, which is what lets EXPECT_EQ compare whole vectors of these,
    // order included.
    bool operator==(const Taken&) const = default;
};

// GoogleTest finds this operator through the type's namespace and uses it when an expectation
// fails, so the message shows pairs such as "pack/b.glb -> out/b.glb" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Taken& taken) {
    return out << taken.file << " -> " << taken.output;
}

// Shared base of the two fixtures below. GoogleTest builds a new fixture object for each test, so
// each test starts with its own folder and may change it freely. The helpers run the command on
// paths under that folder and turn reported paths back into relative ones, so expected values
// don't depend on where the folder lies.
class InputArgumentsTest : public ::testing::Test {
protected:
    fixture::TempDir dir;

    std::string Path(const std::string& relative) const { return (dir.Path() / relative).string(); }

    // The container and storage come from the arguments, not from the name, so a caller can give a
    // real clip a suffix that should keep it out, as walk.glb.bak does. Parent folders are made
    // first, so a nested path needs no other setup.
    void WriteClip(const std::string& relative, Container container = Container::Glb,
                   Storage storage = Storage::Plain) {
        std::filesystem::create_directories((dir.Path() / relative).parent_path());
        cli_test::Clip().WriteFile(dir.Path() / relative, container, storage);
    }

    std::string Relative(const std::string& path) const {
        // A purely lexical step: it resolves no symlink, so a link's name stays in the path, and
        // it also works for outputs that a dry run does not write. generic_string() turns Windows
        // backslashes into forward slashes, so one spelling of the expected paths serves both
        // platforms.
        return std::filesystem::path(path).lexically_relative(dir.Path()).generic_string();
    }

    // The files a dry run of `arguments` would take, in the report's order.
    std::vector<Taken> Planned(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"-n", "--json"});
        const auto result = RunClipwright(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::vector<Taken> taken;
        for (const rapidjson::Document& line : cli_test::JsonLines(result.out)) {
            // The streamed text is evaluated only when the check fails, so "error" is read just
            // for lines whose "ok" is false.
            EXPECT_TRUE(line["ok"].GetBool()) << line["error"].GetString();
            taken.push_back({Relative(line["file"].GetString()), Relative(line["output"].GetString())});
        }
        return taken;
    }

    // The files inspect summarises, in its order.
    std::vector<std::string> Inspected(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"inspect", "--json"});
        const auto result = RunClipwright(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> files;
        for (const rapidjson::Document& line : cli_test::JsonLines(result.out)) {
            files.push_back(Relative(line["file"].GetString()));
        }
        return files;
    }

    // Expects a usage error that names `message` and leaves the folder as it was.
    void ExpectUsageError(const std::vector<std::string>& arguments, const std::string& message) const {
        SCOPED_TRACE(message);
        const std::vector<fixture::TreeEntry> before = fixture::Snapshot(dir.Path());
        const auto result = RunClipwright(arguments);
        // 2 marks a wrong command line; a file that fails to load gives 1, as the inspect tests
        // check.
        EXPECT_EQ(result.exitCode, 2) << result.out;
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("\nsee clipwright "), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
        const std::vector<fixture::TreeEntry> after = fixture::Snapshot(dir.Path());
        // Comparing whole snapshots catches a run that creates something, such as the output
        // folder, before it finds the mistake.
        EXPECT_TRUE(after == before) << "now:\n" << fixture::Describe(after);
    }
};

// pack/ holds clips in every suffix the loader reads, names that sort differently by case, the
// skeleton, files that are no clips, a hidden clip, and subfolders (one named like a clip).
class FolderArgumentsTest : public InputArgumentsTest {
protected:
    // Base members are constructed first, so dir already exists when Path() runs here. Only the
    // path is set; SetUp writes the file.
    std::string skeleton = Path("pack/skeleton.glb");

    void SetUp() override {
        WriteClip("pack/b.glb");
        cli_test::Skeleton().WriteFile(skeleton, Container::Glb);
        WriteClip("pack/A.gltf", Container::Json);
        WriteClip("pack/Z.glb.gz", Container::Glb, Storage::Gzip);
        WriteClip("pack/c.GLTF.ZLIB", Container::Json, Storage::Zlib);
        WriteClip("pack/.hidden.glb");
        WriteClip("pack/walk.glb.bak");
        // The bytes are those of a real clip, so only the name can keep this file out of the
        // listing.
        fixture::WriteFileBytes(dir.Path() / "pack/notes.txt", fixture::ReadFileBytes(dir.Path() / "pack/b.glb"));
        WriteClip("pack/folder.glb/inner.glb");
        WriteClip("pack/sub/m.glb");
        WriteClip("pack/sub/deeper/n.glb");
        WriteClip("other/m.glb");
        std::filesystem::create_directories(dir.Path() / "empty/nested");
        std::filesystem::create_directories(dir.Path() / "rig");
        cli_test::Skeleton().WriteFile(dir.Path() / "rig/skeleton.glb", Container::Glb);
    }
};

TEST_F(FolderArgumentsTest, AFolderStandsForItsClipsInNameOrderAndRecursiveForItsSubfolders) {
    // Ordinal order: capitals first on POSIX; Windows ignores case as its file systems do.
#ifdef _WIN32
    const std::vector<std::string> flat{"A.gltf", "b.glb", "c.GLTF.ZLIB", "Z.glb.gz"};
    const std::vector<std::string> deep{"A.gltf", "b.glb", "c.GLTF.ZLIB", "folder.glb/inner.glb", "sub/deeper/n.glb",
                                        "sub/m.glb", "Z.glb.gz"};
#else
    const std::vector<std::string> flat{"A.gltf", "Z.glb.gz", "b.glb", "c.GLTF.ZLIB"};
    // Whole relative paths are ordered, not files before folders: "sub/deeper/n.glb" precedes
    // "sub/m.glb" because d sorts before m, and a folder's clips stand where its name falls among
    // the files.
    const std::vector<std::string> deep{"A.gltf", "Z.glb.gz", "b.glb", "c.GLTF.ZLIB", "folder.glb/inner.glb",
                                        "sub/deeper/n.glb", "sub/m.glb"};
#endif
    const auto inPlace = [](const std::vector<std::string>& names) {
        std::vector<Taken> taken;
        for (const std::string& name : names) {
            taken.push_back({"pack/" + name, "pack/" + name});
        }
        return taken;
    };
    // Only the part below the named folder is kept under the output, so pack/sub/m.glb goes to
    // out/sub/m.glb, without pack.
    const auto into = [](const std::string& out, const std::vector<std::string>& names) {
        std::vector<Taken> taken;
        for (const std::string& name : names) {
            taken.push_back({"pack/" + name, out + "/" + name});
        }
        return taken;
    };
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<Taken> expected;
    };
    // pack/skeleton.glb lies in the listed folder, but no expected list has it, nor the hidden
    // clip, the .bak or the .txt file. The last case shows that arguments are not sorted among
    // themselves: pack/b.glb would sort before pack/sub, yet stays last because it was given last.
    const std::vector<Case> cases{
        {"flat, in place", {"-s", skeleton, Path("pack")}, inPlace(flat)},
        {"with a trailing separator", {"-s", skeleton, Path("pack") + "/"}, inPlace(flat)},
        {"recursive", {"-r", "-s", skeleton, Path("pack")}, inPlace(deep)},
        {"recursive into a folder, keeping the paths below it", {"-r", "-s", skeleton, "-o", Path("out"), Path("pack")},
         into("out", deep)},
        {"one clip in a folder still goes into --output as a folder",
         {"-s", skeleton, "-o", Path("out"), Path("pack/sub/deeper")},
         {{"pack/sub/deeper/n.glb", "out/n.glb"}}},
        {"command-line order around a folder",
         {"-s", skeleton, "-o", Path("out"), Path("pack/sub/deeper/n.glb"), Path("pack/sub"), Path("pack/b.glb")},
         {{"pack/sub/deeper/n.glb", "out/n.glb"}, {"pack/sub/m.glb", "out/m.glb"}, {"pack/b.glb", "out/b.glb"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Planned(c.arguments), c.expected);
    }
    // Without -r, pack/sub stands for m.glb alone; n.glb in its subfolder appears only in the
    // recursive call below.
    EXPECT_EQ(Inspected({Path("pack/sub"), Path("pack/b.glb")}),
              (std::vector<std::string>{"pack/sub/m.glb", "pack/b.glb"}));
    EXPECT_EQ(Inspected({"-r", Path("pack/sub")}),
              (std::vector<std::string>{"pack/sub/deeper/n.glb", "pack/sub/m.glb"}));
}

TEST_F(FolderArgumentsTest, AFolderWithoutClipsOrWithClashingOutputsIsAUsageError) {
    fixture::WriteFileBytes(dir.Path() / "a_file", fixture::ReadFileBytes(skeleton));
    ExpectUsageError({"-s", skeleton, Path("empty")}, "no .glb or .gltf file in the folder " + Path("empty"));
    ExpectUsageError({"-r", "-s", skeleton, Path("empty")},
                     "no .glb or .gltf file in the folder " + Path("empty") + " or its subfolders");
    ExpectUsageError({"inspect", Path("pack/b.glb"), Path("empty")}, "no .glb or .gltf file in the folder");
    // The skeleton is never taken from a folder, so a folder of it alone holds no clip.
    ExpectUsageError({"-s", Path("rig/skeleton.glb"), Path("rig")}, "no .glb or .gltf file in the folder");
    // In place, the folder already takes b.glb, so naming it again gives one output two writers.
    ExpectUsageError({"-s", skeleton, Path("pack"), Path("pack/b.glb")}, "would both be written to");
    // Both folders hold an m.glb directly, and each would land on out/m.glb.
    ExpectUsageError({"-s", skeleton, "-o", Path("out"), Path("pack/sub"), Path("other")}, "would both be written to");
    ExpectUsageError({"-r", "-s", skeleton, "-o", Path("out"), Path("pack/sub"), Path("pack/sub/m.glb")},
                     "would both be written to");
    // Without -r, pack/sub holds exactly one clip, and a single clip named directly may have a
    // file as its --output. A folder argument may not, however few clips it holds, so a_file is
    // refused.
    ExpectUsageError({"-s", skeleton, "-o", Path("a_file"), Path("pack/sub")}, "--output must be a directory");
}

TEST_F(FolderArgumentsTest, ARunOnAFolderWritesEachClipUnderItsPathBelowTheOutputOrInPlace) {
    const auto intoFolder = RunClipwright({"-r", "-s", skeleton, "-o", Path("out"), Path("pack/sub")});
    ASSERT_EQ(intoFolder.exitCode, 0) << intoFolder.out << intoFolder.err;
    EXPECT_EQ(fixture::EntryNames(dir.Path() / "out"), (std::vector<std::string>{"deeper", "m.glb"}));
    EXPECT_EQ(fixture::EntryNames(dir.Path() / "out/deeper"), (std::vector<std::string>{"n.glb"}));
    // Kept for the comparison below. The run above wrote under out/, so the source clip is still
    // the original when the in-place run reads it, and both runs must give the same bytes.
    const std::vector<std::byte> result = fixture::ReadFileBytes(dir.Path() / "out/deeper/n.glb");

    const auto inPlace = RunClipwright({"-s", skeleton, Path("pack/sub/deeper")});
    ASSERT_EQ(inPlace.exitCode, 0) << inPlace.out << inPlace.err;
    EXPECT_TRUE(fixture::ReadFileBytes(dir.Path() / "pack/sub/deeper/n.glb") == result);
}

#ifndef _WIN32
// A linked folder is not descended into, so a link back up cannot make the listing endless.
TEST_F(FolderArgumentsTest, RecursionSkipsLinkedFolders) {
    std::error_code error;
    // pack is an ancestor of the link, so following it would list pack/sub/loop/sub/loop and so
    // on.
    std::filesystem::create_directory_symlink(dir.Path() / "pack", dir.Path() / "pack/sub/loop", error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(Planned({"-r", "-s", skeleton, Path("pack/sub")}),
              (std::vector<Taken>{{"pack/sub/deeper/n.glb", "pack/sub/deeper/n.glb"},
                                  {"pack/sub/m.glb", "pack/sub/m.glb"}}));
    // Named itself, a linked folder is a folder like any other.
    EXPECT_EQ(Planned({"-s", skeleton, "-o", Path("out"), Path("pack/sub/loop/sub")}),
              (std::vector<Taken>{{"pack/sub/loop/sub/m.glb", "out/m.glb"}}));
}
#endif

#ifdef _WIN32
// clips/ holds names that sort and match differently by case, a name with brackets and shell
// characters, a hidden clip, and a name that only its short 8.3 form would let "*.glb" match.
class WildcardArgumentsTest : public InputArgumentsTest {
protected:
    // Kept outside clips/, so a "*.glb" pattern there cannot match the skeleton and change the
    // expected lists or counts.
    std::string skeleton = Path("skeleton.glb");

    void SetUp() override {
        cli_test::Skeleton().WriteFile(skeleton, Container::Glb);
        for (const char* name : {"walk.glb", "Run.GLB", "a[1] & b.glb", "walk.glbx", ".hidden.glb", "idle.glb.gz"}) {
            WriteClip(std::string("clips/") + name);
        }
        WriteClip("clips/jump.gltf", Container::Json);
        WriteClip("more/walk.glb");
        WriteClip("more/sub/deep.glb");
        WriteClip("secret/shown.glb");
        WriteClip("secret/marked.glb");
        // The attribute is read back after it is set, and the flag becomes true only when the call
        // succeeds and the bit then shows. Tests ask the flag before they expect the file to be
        // left out.
        hiddenByAttribute = SetFileAttributesW(std::filesystem::path(Path("secret/marked.glb")).c_str(),
                                               FILE_ATTRIBUTE_HIDDEN) != 0 &&
                            (GetFileAttributesW(std::filesystem::path(Path("secret/marked.glb")).c_str()) &
                             FILE_ATTRIBUTE_HIDDEN) != 0;
    }

    bool hiddenByAttribute = false;

    std::vector<Taken> PlannedInPlace(const std::vector<std::string>& patterns) const {
        std::vector<std::string> arguments{"-s", skeleton};
        arguments.insert(arguments.end(), patterns.begin(), patterns.end());
        return Planned(arguments);
    }

    static std::vector<Taken> InPlace(const std::vector<std::string>& files) {
        std::vector<Taken> taken;
        for (const std::string& file : files) {
            taken.push_back({file, file});
        }
        return taken;
    }
};

TEST_F(WildcardArgumentsTest, PatternsStandForTheirMatchesInNameOrderAndCommandLineOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> patterns;
        std::vector<std::string> expected;
    };
    // A pattern can take a file that is not named like a clip: "?alk.glb*" gives walk.glbx, which
    // "*.glb" must not. Matches are sorted within one pattern, but the patterns keep their order,
    // so walk.glb comes before Run.GLB in the fourth case.
    const std::vector<Case> cases{
        {"a star, ignoring case, without hidden or short-name matches",
         {Path("clips") + "\\*.glb"},
         {"clips/a[1] & b.glb", "clips/Run.GLB", "clips/walk.glb"}},
        {"forward slashes", {Path("clips") + "/*.GLTF"}, {"clips/jump.gltf"}},
        {"a question mark", {Path("clips") + "\\?alk.glb*"}, {"clips/walk.glb", "clips/walk.glbx"}},
        {"command-line order across patterns",
         {Path("clips") + "\\w*.glb", Path("clips") + "\\*.gz", Path("clips") + "\\r*"},
         {"clips/walk.glb", "clips/idle.glb.gz", "clips/Run.GLB"}},
        {"a literal name with brackets and shell characters", {Path("clips/a[1] & b.glb")}, {"clips/a[1] & b.glb"}},
        {"a folder component", {Path("*") + "\\walk.glb"}, {"clips/walk.glb", "more/walk.glb"}},
        {"a pattern matching a folder takes its clips", {Path("mor?")}, {"more/walk.glb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlannedInPlace(c.patterns), InPlace(c.expected));
    }
    // The folder name matched by the pattern is dropped, as for a folder named directly:
    // more/sub/deep.glb goes to out/sub/deep.glb.
    EXPECT_EQ(Planned({"-r", "-s", skeleton, "-o", Path("out"), Path("mo*")}),
              (std::vector<Taken>{{"more/sub/deep.glb", "out/sub/deep.glb"}, {"more/walk.glb", "out/walk.glb"}}));
    // The second pattern matches the file walk.glb and the folder sub, and the folder stands for
    // its own clips. That is why deep.glb is listed without -r.
    EXPECT_EQ(Inspected({Path("clips") + "\\*.gltf", Path("more") + "\\*"}),
              (std::vector<std::string>{"clips/jump.gltf", "more/sub/deep.glb", "more/walk.glb"}));
    if (hiddenByAttribute) {
        EXPECT_EQ(PlannedInPlace({Path("secret") + "\\*.glb"}), InPlace({"secret/shown.glb"}));
        EXPECT_EQ(PlannedInPlace({Path("secret")}), InPlace({"secret/shown.glb"}));
    }
}

TEST_F(WildcardArgumentsTest, APatternMatchingNothingOrTooMuchIsAUsageErrorNamingIt) {
    const std::string none = Path("clips") + "\\*.fbx";
    ExpectUsageError({"-s", skeleton, Path("clips/walk.glb"), none}, "no file matches " + none);
    ExpectUsageError({"inspect", none}, "no file matches " + none);
    // The value of -s is expanded too. This fixture makes no rig folder, so the pattern has
    // nothing to match.
    ExpectUsageError({"-s", Path("rig") + "\\*.glb", Path("clips/walk.glb")}, "no file matches");
    // Two patterns that meet on one file write it twice.
    ExpectUsageError({"-s", skeleton, Path("clips") + "\\w*.glb", Path("clips") + "\\*alk.glb"},
                     "would both be written to");
    // A file argument that names one file takes a pattern that matches one.
    ExpectUsageError({"compare", Path("clips") + "\\*.glb", Path("clips/walk.glb")},
                     "ORIGINAL names one file, and " + Path("clips") + "\\*.glb matches 3");
    ExpectUsageError({"preview", Path("clips/walk.glb"), none}, "no file matches " + none);
    // Each pattern must match exactly one file. Both give walk.glb: case is ignored, and a
    // question mark stands for one character, so walk.glbx with its extra letter stays out.
    const auto compared = RunClipwright({"compare", Path("clips") + "\\wa?k.glb", Path("clips") + "\\WALK.GL?"});
    EXPECT_EQ(compared.exitCode, 0) << compared.err;
}

// cmd.exe and PowerShell hand the pattern over as typed: the run itself must expand it.
TEST_F(WildcardArgumentsTest, APackWrittenThroughAPatternIsWrittenWhole) {
    const auto result = RunClipwright({"-s", skeleton, "-o", Path("out"), Path("clips") + "\\*.glb"});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    // This is the order of EntryNames, with capitals first, not the order in which the command
    // takes the clips, where "a[1] & b.glb" comes before Run.GLB.
    EXPECT_EQ(fixture::EntryNames(dir.Path() / "out"),
              (std::vector<std::string>{"Run.GLB", "a[1] & b.glb", "walk.glb"}));
}
#endif

}  // namespace
