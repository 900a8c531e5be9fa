// Narrow paths in the two encodings hosts use: the ANSI code page, and UTF-8 whatever the code page.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "code_pages.h"
#include "host_fixtures.h"
#include "host_library.h"
#include "support/temp_files.h"

namespace {

using windows_host::ClipFiles;
using windows_host::Decode;
using windows_host::Encode;
using windows_host::FolderEntries;
using windows_host::OutputJointNames;
using windows_host::WriteClipFiles;

using windows_host::kFolderAfterwards;
using windows_host::kJoints;

// The same bytes read as UTF-8 and in the ANSI code page, both letters a file name can hold.
struct TwoReadings {
    std::wstring utf8;
    std::wstring codePage;
};

std::optional<TwoReadings> LetterReadTwoWays() {
    for (const std::wstring letter : {L"\u00e9", L"\u00fc", L"\u0436", L"\u3042"}) {
        const std::optional<std::wstring> codePage = Decode(*Encode(letter, CP_UTF8), GetACP());
        // No ASCII and no C1 control characters, so the name is an ordinary one in every file system.
        if (codePage && std::all_of(codePage->begin(), codePage->end(), [](wchar_t c) { return c >= 0xA0; })) {
            return TwoReadings{letter, *codePage};
        }
    }
    return std::nullopt;
}

class PathEncodingTest : public ::testing::Test {
protected:
    windows_host::HostLibrary library;
    fixture::TempDir dir;

    void SetUp() override {
        ASSERT_TRUE(library.error().empty()) << library.error();
        if (GetACP() == CP_UTF8) {
            GTEST_SKIP() << "the ANSI code page is UTF-8, so every path has one reading";
        }
        // The readings compared below differ only in the folders a test makes.
        const std::wstring base = dir.Path().wstring();
        ASSERT_TRUE(std::all_of(base.begin(), base.end(), [](wchar_t c) { return c < 0x80; }))
            << "the temporary directory's name is not ASCII";
    }

    static std::string Narrow(const std::filesystem::path& path, UINT codePage) {
        const std::optional<std::string> narrow = Encode(path.wstring(), codePage);
        EXPECT_TRUE(narrow) << "code page " << codePage << " cannot hold the path";
        return narrow.value_or(std::string());
    }
};

// The host passes UTF-8 bytes that also read as a name in the ANSI code page: the reading that names a
// clip is used, and when both do, the call is refused rather than one of them written over.
TEST_F(PathEncodingTest, TheReadingThatNamesAFileIsTaken) {
    const std::optional<TwoReadings> letter = LetterReadTwoWays();
    ASSERT_TRUE(letter) << "no letter's UTF-8 bytes are letters in code page " << GetACP();
    const ClipFiles rig = WriteClipFiles(dir.Path() / L"rig", L"clip.gltf");
    struct Case {
        const char* what;
        bool utf8Clip;
        bool codePageClip;
    };
    const Case cases[] = {
        {"only the UTF-8 reading names a clip", true, false},
        {"only the code-page reading names a clip", false, true},
        {"both readings name clips", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fixture::TempDir caseDir;
        const std::filesystem::path utf8Folder = caseDir.Path() / letter->utf8;
        const std::filesystem::path codePageFolder = caseDir.Path() / letter->codePage;
        std::vector<std::filesystem::path> folders;
        if (c.utf8Clip) {
            folders.push_back(WriteClipFiles(utf8Folder, L"clip.gltf").clip.parent_path());
        }
        if (c.codePageClip) {
            folders.push_back(WriteClipFiles(codePageFolder, L"clip.gltf").clip.parent_path());
        }
        const std::vector<std::byte> original = fixture::ReadFileBytes(folders.front() / L"clip.gltf");
        const std::string clip = Narrow(utf8Folder / L"clip.gltf", CP_UTF8);
        ASSERT_EQ(Decode(clip, GetACP()), (codePageFolder / L"clip.gltf").wstring());

        const bool accepted = folders.size() == 1;
        EXPECT_EQ(library.Optimize(clip, Narrow(rig.skeleton, CP_ACP), 4, false), accepted);
        for (const std::filesystem::path& folder : folders) {
            if (accepted) {
                EXPECT_EQ(OutputJointNames(folder / L"clip.gltf"), kJoints);
            } else {
                EXPECT_EQ(fixture::ReadFileBytes(folder / L"clip.gltf"), original);
            }
            EXPECT_EQ(FolderEntries(folder), kFolderAfterwards);
        }
        std::vector<std::wstring> names;
        for (const std::filesystem::path& folder : folders) {
            names.push_back(folder.filename().wstring());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(FolderEntries(caseDir.Path()), names);
    }
}

// Readings that name one file, here through a hard link, leave nothing to choose between.
TEST_F(PathEncodingTest, ReadingsNamingOneFileAreNotRefused) {
    const std::optional<TwoReadings> letter = LetterReadTwoWays();
    ASSERT_TRUE(letter) << "no letter's UTF-8 bytes are letters in code page " << GetACP();
    const ClipFiles files = WriteClipFiles(dir.Path() / letter->codePage, L"clip.gltf");
    const std::filesystem::path linked = dir.Path() / letter->utf8 / L"clip.gltf";
    std::filesystem::create_directory(linked.parent_path());
    ASSERT_TRUE(CreateHardLinkW(linked.c_str(), files.clip.c_str(), nullptr)) << GetLastError();

    ASSERT_TRUE(library.Optimize(Narrow(linked, CP_UTF8), Narrow(files.skeleton, CP_ACP), 4, false));
    EXPECT_EQ(OutputJointNames(linked), kJoints);
}

TEST_F(PathEncodingTest, ASkeletonPathNamingTwoFilesIsRefused) {
    const std::optional<TwoReadings> letter = LetterReadTwoWays();
    ASSERT_TRUE(letter) << "no letter's UTF-8 bytes are letters in code page " << GetACP();
    const ClipFiles clips = WriteClipFiles(dir.Path() / L"clips", L"clip.gltf");
    const std::vector<std::byte> original = fixture::ReadFileBytes(clips.clip);
    const ClipFiles utf8Rig = WriteClipFiles(dir.Path() / letter->utf8, L"clip.gltf");
    WriteClipFiles(dir.Path() / letter->codePage, L"clip.gltf");

    EXPECT_FALSE(library.Optimize(Narrow(clips.clip, CP_ACP), Narrow(utf8Rig.skeleton, CP_UTF8), 4, false));
    EXPECT_EQ(fixture::ReadFileBytes(clips.clip), original);
    EXPECT_EQ(FolderEntries(clips.clip.parent_path()), kFolderAfterwards);
}

// A folder such as a user profile named in letters the ANSI code page does not hold at all.
TEST_F(PathEncodingTest, Utf8ReachesLettersOutsideTheCodePage) {
    const std::wstring letters = L"\ud55c\uae00";
    if (Encode(letters, GetACP())) {
        GTEST_SKIP() << "code page " << GetACP() << " holds the letters";
    }
    const ClipFiles files = WriteClipFiles(dir.Path() / (L"clips " + letters), L"clip.gltf");

    ASSERT_TRUE(library.Optimize(Narrow(files.clip, CP_UTF8), Narrow(files.skeleton, CP_UTF8), 4, false));
    EXPECT_EQ(OutputJointNames(files.clip), kJoints);
    EXPECT_EQ(FolderEntries(files.clip.parent_path()), kFolderAfterwards);
}

// In Shift-JIS the second byte of many letters is 0x5C, the byte of a backslash; those letters must
// stay letters, also right before a separator, in both encodings a host may use.
TEST_F(PathEncodingTest, ShiftJisTrailBytesThatAreBackslashesStayInTheirLetters) {
    if (GetACP() != 932) {
        GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not Shift-JIS (932)";
    }
    // 表 (0x95 0x5C), ソ (0x83 0x5C), 能 (0x94 0x5C).
    const std::filesystem::path folder = std::filesystem::path(L"\u8868") / L"\u30bd\u30d5\u30c8\u80fd";
    const std::string folderBytes = Narrow(folder, CP_ACP);
    ASSERT_EQ(folderBytes, "\x95\x5c\x5c\x83\x5c\x83\x74\x83\x67\x94\x5c");
    for (const UINT codePage : {UINT{CP_ACP}, UINT{CP_UTF8}}) {
        SCOPED_TRACE(codePage == CP_ACP ? "Shift-JIS" : "UTF-8");
        const fixture::TempDir caseDir;
        const ClipFiles files = WriteClipFiles(caseDir.Path() / folder, L"\u8868.gltf");

        ASSERT_TRUE(library.Optimize(Narrow(files.clip, codePage), Narrow(files.skeleton, codePage), 4, false));
        EXPECT_EQ(OutputJointNames(files.clip), kJoints);
        EXPECT_EQ(FolderEntries(caseDir.Path() / folder), (std::vector<std::wstring>{L"skeleton.glb", L"\u8868.gltf"}));
    }
}

// Each registration of the suite under a locale names the ANSI code page Wine derives from it, so that
// a locale Wine does not know cannot quietly repeat another run.
TEST(AnsiCodePage, IsTheOneTheRunAsksFor) {
    const char* expected = std::getenv("CLIPWRIGHT_EXPECTED_ANSI_CODE_PAGE");
    if (expected == nullptr) {
        GTEST_SKIP() << "this run asks for no code page";
    }
    EXPECT_EQ(std::to_string(GetACP()), expected);
}

}  // namespace
