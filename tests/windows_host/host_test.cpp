/*
 * Runs the library as a host would, on real files, and checks the returned flag, the clip's
 * content and the folder's entries. The tests cover path forms, the code page that narrow names
 * are read in, a read-only clip, and the level and additive arguments. A successful call rewrites
 * the clip in place, so each call that needs a fresh input gets newly written files. Settings that
 * affect the whole process are held by guard objects, which must outlive the calls they are meant
 * to influence.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <clocale>
#include <filesystem>
#include <locale.h>
#include <optional>
#include <string>
#include <vector>

#include "code_pages.h"
#include "host_fixtures.h"
#include "host_library.h"
#include "support/temp_files.h"

namespace {

using windows_host::ClipFiles;
using windows_host::Encode;
using windows_host::FolderEntries;
using windows_host::OutputJointNames;
using windows_host::WriteClipFiles;

using windows_host::kFolderAfterwards;
using windows_host::kJoints;

// The process-wide settings a host may change, each put back when the test ends.
class CurrentDirectory {
public:
    // The old directory is saved in the initializer, before the body changes it.
    explicit CurrentDirectory(const std::filesystem::path& directory) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(directory);
    }
    ~CurrentDirectory() { std::filesystem::current_path(previous_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

class OemFileApis {
public:
    OemFileApis() { SetFileApisToOEM(); }
    // Restores the ANSI setting, which is the Windows default, rather than a saved earlier state,
    // so these guards do not nest.
    ~OemFileApis() { SetFileApisToANSI(); }
    OemFileApis(const OemFileApis&) = delete;
    OemFileApis& operator=(const OemFileApis&) = delete;
};

class RuntimeLocale {
public:
    // setlocale returns null and leaves the locale unchanged when it does not know the name;
    // active() lets the test skip in that case.
    explicit RuntimeLocale(const char* name) : active_(std::setlocale(LC_ALL, name) != nullptr) {}
    // "C" is the locale every C program starts in.
    ~RuntimeLocale() { std::setlocale(LC_ALL, "C"); }
    RuntimeLocale(const RuntimeLocale&) = delete;
    RuntimeLocale& operator=(const RuntimeLocale&) = delete;

    bool active() const { return active_; }

private:
    bool active_;
};

class HostTest : public ::testing::Test {
protected:
    windows_host::HostLibrary library;
    fixture::TempDir dir;

    // A fatal failure here keeps the test body from running, so no test calls Optimize through a
    // null pointer.
    void SetUp() override { ASSERT_TRUE(library.error().empty()) << library.error(); }

    // The path as a host holding names in `codePage` passes it.
    static std::string Narrow(const std::filesystem::path& path, UINT codePage) {
        const std::optional<std::string> narrow = Encode(path.wstring(), codePage);
        // ASSERT_TRUE needs a function returning void, so this records the failure and carries on
        // with an empty path.
        EXPECT_TRUE(narrow) << "code page " << codePage << " cannot hold the test's temporary directory";
        return narrow.value_or(std::string());
    }

    // The clip reaches its file only through names in `codePage`; the same name in `otherCodePage`
    // names no file, so that call fails and changes nothing.
    void ExpectOnlyTheCodePageReachesTheClip(UINT codePage, UINT otherCodePage) {
        // With code pages 1252 and 437 this picks U+00E9, which is byte 0xE9 in one and 0x82 in
        // the other. Two equal code pages have no such letter, so the test is skipped. The skip
        // returns from this helper only, so callers should do nothing after it.
        const std::optional<std::wstring> letter = windows_host::LetterEncodedDifferently(codePage, otherCodePage);
        if (!letter) {
            GTEST_SKIP() << "no letter with different bytes in code pages " << codePage << " and " << otherCodePage;
        }
        const std::filesystem::path folder = dir.Path() / (L"caf" + *letter);
        const ClipFiles files = WriteClipFiles(folder, L"clip.gltf");
        const std::vector<std::byte> original = fixture::ReadFileBytes(files.clip);
        // The skeleton path is in the right code page for both calls, so the clip path is the only
        // argument that differs between them.
        const std::string skeleton = Narrow(files.skeleton, codePage);

        // The call expected to fail comes first, while the clip still holds its original bytes;
        // the successful call below replaces them.
        EXPECT_FALSE(library.Optimize(Narrow(files.clip, otherCodePage), skeleton, 4, false));
        EXPECT_EQ(fixture::ReadFileBytes(files.clip), original);
        EXPECT_EQ(FolderEntries(folder), kFolderAfterwards);

        ASSERT_TRUE(library.Optimize(Narrow(files.clip, codePage), skeleton, 4, false));
        EXPECT_EQ(OutputJointNames(files.clip), kJoints);
        EXPECT_EQ(FolderEntries(folder), kFolderAfterwards);
    }
};

TEST_F(HostTest, PathsAsHostsWriteThem) {
    const std::optional<std::wstring> letter = windows_host::NonAsciiLetter(GetACP());
    ASSERT_TRUE(letter) << "ANSI code page " << GetACP();
    enum class Form { Backslashes, ForwardSlashes, Relative };
    struct Case {
        const char* what;
        std::wstring folder;
        Form form;
    };
    // The folder is created under each case's own directory. For Relative, "sub folder" becomes
    // the path "sub folder\clip.gltf", and the empty folder becomes plain "clip.gltf".
    const Case cases[] = {
        {"backslashes", L"clips", Form::Backslashes},
        {"forward slashes", L"clips", Form::ForwardSlashes},
        {"spaces", L"my clips\\walk cycles", Form::Backslashes},
        {"in the current directory", L"", Form::Relative},
        {"relative to the current directory", L"sub folder", Form::Relative},
        {"letters of the ANSI code page", L"clips " + *letter + L"t" + *letter, Form::Backslashes},
        {"letters of the ANSI code page, relative", *letter + L"l" + *letter, Form::Relative},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fixture::TempDir caseDir;
        const std::filesystem::path folder = caseDir.Path() / c.folder;
        const ClipFiles files = WriteClipFiles(folder, L"clip.gltf");
        std::filesystem::path clip = files.clip;
        std::filesystem::path skeleton = files.skeleton;
        // Declared after caseDir so that it is destroyed first, even when an assertion leaves the
        // loop early: Windows does not remove a directory that is a process's current one.
        std::optional<CurrentDirectory> workingDirectory;
        if (c.form == Form::ForwardSlashes) {
            clip = clip.generic_wstring();
            skeleton = skeleton.generic_wstring();
        } else if (c.form == Form::Relative) {
            workingDirectory.emplace(caseDir.Path());
            clip = clip.lexically_relative(caseDir.Path());
            skeleton = skeleton.lexically_relative(caseDir.Path());
        }

        ASSERT_TRUE(library.Optimize(Narrow(clip, CP_ACP), Narrow(skeleton, CP_ACP), 4, false))
            << Narrow(clip, CP_ACP);
        workingDirectory.reset();
        // files.clip still holds the full path, so this check works whatever form was passed to
        // the library.
        EXPECT_EQ(OutputJointNames(files.clip), kJoints);
        EXPECT_EQ(FolderEntries(folder), kFolderAfterwards);
    }
}

TEST_F(HostTest, NamesAreReadInTheAnsiCodePage) {
    ExpectOnlyTheCodePageReachesTheClip(GetACP(), GetOEMCP());
}

TEST_F(HostTest, NamesAreReadInTheOemCodePageWhenTheFileApisUseIt) {
    // The guard has to live until the helper returns. The code pages are swapped compared with the
    // test above, so the ANSI bytes must now fail to reach the clip.
    const OemFileApis oem;
    ExpectOnlyTheCodePageReachesTheClip(GetOEMCP(), GetACP());
}

TEST_F(HostTest, NamesAreReadAsUtf8WhenTheRuntimeLocaleIsUtf8) {
    const RuntimeLocale locale(".UTF8");
    // A successful setlocale alone does not prove that UTF-8 is in effect, so the runtime's active
    // code page is checked as well.
    if (!locale.active() || ___lc_codepage_func() != CP_UTF8) {
        GTEST_SKIP() << "this C runtime has no UTF-8 locale";
    }
    ExpectOnlyTheCodePageReachesTheClip(CP_UTF8, GetACP());
}

TEST_F(HostTest, ReadOnlyAnimationIsRefusedAndKept) {
    const ClipFiles files = WriteClipFiles(dir.Path(), L"clip.gltf");
    const std::vector<std::byte> original = fixture::ReadFileBytes(files.clip);
    ASSERT_TRUE(SetFileAttributesW(files.clip.c_str(), FILE_ATTRIBUTE_READONLY));

    EXPECT_FALSE(library.Optimize(Narrow(files.clip, CP_ACP), Narrow(files.skeleton, CP_ACP), 4, false));
    EXPECT_EQ(fixture::ReadFileBytes(files.clip), original);
    EXPECT_EQ(FolderEntries(dir.Path()), kFolderAfterwards);
    // Windows refuses an ordinary delete of a read-only file, so the attribute is cleared before
    // the directory is removed. The checks above are EXPECTs, so this line is reached even when
    // one fails.
    SetFileAttributesW(files.clip.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The level and the additive flag cross the call intact: levels outside 0..255 behave as their
// clamped value, and each setting gives its own output.
TEST_F(HostTest, LevelAndAdditiveFlagReachTheLibrary) {
    struct Setting {
        std::int32_t level;
        bool additive;
    };
    // Each setting runs on identical fresh input, so differences in the returned bytes come from
    // the setting. The bytes are read before caseDir removes the file.
    const auto output = [&](Setting setting) {
        const fixture::TempDir caseDir;
        const ClipFiles files = WriteClipFiles(caseDir.Path(), L"clip.gltf");
        EXPECT_TRUE(library.Optimize(Narrow(files.clip, CP_ACP), Narrow(files.skeleton, CP_ACP), setting.level,
                                     setting.additive));
        return fixture::ReadFileBytes(files.clip);
    };
    const std::vector<std::byte> unreduced = output({0, false});
    const std::vector<std::byte> reduced = output({255, false});
    // The comparisons below mean something only if the two ends of the range give different
    // outputs.
    EXPECT_NE(unreduced, reduced);
    EXPECT_NE(output({0, true}), unreduced);
    EXPECT_EQ(output({-5, false}), unreduced);
    // 256 has a low byte of 0, so cutting the level to eight bits would give the unreduced output;
    // clamping gives that of 255.
    EXPECT_EQ(output({256, false}), reduced);
    EXPECT_EQ(output({1000, false}), reduced);
}

}  // namespace
