// The README's C host, built from the README itself: it loads the DLL beside this program, calls the
// export and unloads it, once per clip.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "code_pages.h"
#include "host_fixtures.h"
#include "support/temp_files.h"

extern "C" bool OptimizeClip(const char* animationPath, const char* skeletonPath, std::int32_t level, bool makeAdditive);

namespace {

std::string Ansi(const std::filesystem::path& path) { return windows_host::Encode(path.wstring(), CP_ACP).value_or(""); }

TEST(ReadmeCHost, OptimisesAClipAndReportsFailures) {
    const fixture::TempDir dir;
    const windows_host::ClipFiles files = windows_host::WriteClipFiles(dir.Path(), L"clip.gltf");
    const std::vector<std::byte> original = fixture::ReadFileBytes(files.clip);

    EXPECT_FALSE(OptimizeClip(Ansi(dir.Path() / L"missing.glb").c_str(), Ansi(files.skeleton).c_str(), 4, false));
    EXPECT_FALSE(OptimizeClip(Ansi(files.clip).c_str(), Ansi(dir.Path() / L"missing.glb").c_str(), 4, false));
    EXPECT_EQ(fixture::ReadFileBytes(files.clip), original);

    ASSERT_TRUE(OptimizeClip(Ansi(files.clip).c_str(), Ansi(files.skeleton).c_str(), 4, true));
    EXPECT_EQ(windows_host::OutputJointNames(files.clip), windows_host::kJoints);
}

}  // namespace
