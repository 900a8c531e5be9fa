// The path forms Windows hosts pass besides drive paths: \\?\ and \\.\ prefixes, UNC shares, and
// paths longer than MAX_PATH through \\?\.

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "code_pages.h"
#include "host_fixtures.h"
#include "host_library.h"
#include "support/temp_files.h"

namespace {

using windows_host::ClipFiles;
using windows_host::FolderEntries;
using windows_host::OutputJointNames;
using windows_host::WriteClipFiles;

using windows_host::kFolderAfterwards;
using windows_host::kJoints;

// Wine's own calls, present only when running under it.
template <typename Function>
Function WineFunction(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

// The prefix's dosdevices folder as a drive path, where Wine keeps its drives as links ("c:" among
// them) and the shares of a server as folders in unc\SERVER. Empty when not running under Wine.
std::filesystem::path WineDevicesFolder() {
    const auto unixName = WineFunction<char*(CDECL*)(LPCWSTR)>("wine_get_unix_file_name");
    const auto dosName = WineFunction<WCHAR*(CDECL*)(LPCSTR)>("wine_get_dos_file_name");
    if (unixName == nullptr || dosName == nullptr) {
        return {};
    }
    char* const drive = unixName(L"C:\\");
    std::string devices = drive != nullptr ? drive : "";
    HeapFree(GetProcessHeap(), 0, drive);
    // ".../dosdevices/c:/" less its last name, "c:/".
    devices.erase(devices.find_last_not_of('/') + 1);
    devices.erase(devices.find_last_of('/') + 1);
    WCHAR* const dos = devices.empty() ? nullptr : dosName(devices.c_str());
    std::filesystem::path folder = dos != nullptr ? std::filesystem::path(dos) : std::filesystem::path();
    HeapFree(GetProcessHeap(), 0, dos);
    return folder;
}

// A folder of this machine that a UNC name reaches, with its drive path for writing the test's files.
// Under Wine it is a new share of localhost, named as `driveFolder` (a unique name) and removed with
// this; on Windows it is `driveFolder` itself through the administrative share of its drive, where the
// system offers one.
class LocalShare {
public:
    explicit LocalShare(const std::filesystem::path& driveFolder) {
        const std::filesystem::path devices = WineDevicesFolder();
        if (devices.empty()) {
            const std::wstring drive = driveFolder.root_name().wstring();
            unc_ = L"\\\\localhost\\" + drive.substr(0, 1) + L"$" + driveFolder.wstring().substr(drive.size());
            folder_ = driveFolder;
        } else {
            unc_ = L"\\\\localhost\\" + driveFolder.filename().wstring();
            folder_ = devices / L"unc" / L"localhost" / driveFolder.filename();
            std::error_code error;
            ownsFolder_ = std::filesystem::create_directories(folder_, error);
        }
        const DWORD attributes = GetFileAttributesW(unc_.c_str());
        reachable_ = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    ~LocalShare() {
        if (ownsFolder_) {
            std::error_code error;
            std::filesystem::remove_all(folder_, error);
        }
    }
    LocalShare(const LocalShare&) = delete;
    LocalShare& operator=(const LocalShare&) = delete;

    bool reachable() const { return reachable_; }
    const std::filesystem::path& folder() const { return folder_; }
    // The folder as \\localhost\SHARE...
    const std::wstring& unc() const { return unc_; }

private:
    std::wstring unc_;
    std::filesystem::path folder_;
    bool ownsFolder_ = false;
    bool reachable_ = false;
};

class PathFormTest : public ::testing::Test {
protected:
    windows_host::HostLibrary library;
    fixture::TempDir dir;

    void SetUp() override { ASSERT_TRUE(library.error().empty()) << library.error(); }

    static std::string Narrow(const std::wstring& path) {
        const std::optional<std::string> narrow = windows_host::Encode(path, CP_ACP);
        EXPECT_TRUE(narrow) << "the ANSI code page cannot hold the path";
        return narrow.value_or(std::string());
    }

    // Optimises the clip in `folder` through the names `hostFolder` gives it, and checks that the clip
    // was replaced and nothing else is left in the folder.
    void ExpectOptimisedThrough(const std::filesystem::path& folder, const std::wstring& hostFolder) {
        const ClipFiles files = WriteClipFiles(folder, L"clip.gltf");
        ASSERT_TRUE(library.Optimize(Narrow(hostFolder + L"\\clip.gltf"), Narrow(hostFolder + L"\\skeleton.glb"), 4,
                                     false))
            << Narrow(hostFolder);
        EXPECT_EQ(OutputJointNames(files.clip), kJoints);
        EXPECT_EQ(FolderEntries(folder), kFolderAfterwards);
    }
};

TEST_F(PathFormTest, DrivePathsWithADevicePrefix) {
    for (const std::wstring prefix : {L"\\\\?\\", L"\\\\.\\"}) {
        SCOPED_TRACE(Narrow(prefix));
        const fixture::TempDir caseDir;
        const std::filesystem::path caseFolder = caseDir.Path() / L"clips";
        ExpectOptimisedThrough(caseFolder, prefix + caseFolder.wstring());
    }
}

TEST_F(PathFormTest, UncPaths) {
    const LocalShare share(dir.Path());
    if (!share.reachable()) {
        GTEST_SKIP() << "no share of this machine is reachable as " << Narrow(share.unc());
    }
    const std::wstring unc = share.unc();
    const struct {
        const char* what;
        std::wstring share;
    } cases[] = {
        {"\\\\server\\share", unc},
        {"\\\\?\\UNC\\server\\share", L"\\\\?\\UNC\\" + unc.substr(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring folder = L"clips " + std::to_wstring(&c - cases);
        ExpectOptimisedThrough(share.folder() / folder, c.share + L"\\" + folder);
    }
}

// A folder nested until the clip's path is longer than MAX_PATH, reached only through \\?\. Its files
// are written in a short folder that is then moved in, so that nothing but the library itself needs
// the long name to work.
TEST_F(PathFormTest, PathsLongerThanMaxPathThroughTheLongPathPrefix) {
    const ClipFiles files = WriteClipFiles(dir.Path() / L"clips", L"clip.gltf");
    std::wstring deep = L"\\\\?\\" + dir.Path().wstring();
    std::vector<std::wstring> levels;
    while (deep.size() < MAX_PATH + 40) {
        deep += L"\\a folder name of fifty characters, give or take it";
        ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr)) << GetLastError();
        levels.push_back(deep);
    }
    const std::wstring shortFolder = L"\\\\?\\" + (dir.Path() / L"clips").wstring();
    const std::wstring longFolder = deep + L"\\clips";
    ASSERT_TRUE(MoveFileExW(shortFolder.c_str(), longFolder.c_str(), 0)) << GetLastError();
    ASSERT_GT((longFolder + L"\\clip.gltf").size(), std::size_t{MAX_PATH});

    const bool optimised =
        library.Optimize(Narrow(longFolder + L"\\clip.gltf"), Narrow(longFolder + L"\\skeleton.glb"), 4, false);
    ASSERT_TRUE(MoveFileExW(longFolder.c_str(), shortFolder.c_str(), 0)) << GetLastError();
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        RemoveDirectoryW(level->c_str());
    }

    EXPECT_TRUE(optimised);
    EXPECT_EQ(OutputJointNames(files.clip), kJoints);
    EXPECT_EQ(FolderEntries(files.clip.parent_path()), kFolderAfterwards);
}

}  // namespace
