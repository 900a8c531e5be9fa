#include <gtest/gtest.h>

#ifndef _WIN32

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "compressed_file/file_operations.h"
#include "stream_fixtures.h"
#include "support/bytes.h"
#include "support/temp_files.h"
#include "write_fixtures.h"

namespace CompressedFile {
namespace {

namespace fs = std::filesystem;

// Far below the new file, far above the old one.
constexpr rlim_t kFileSizeLimit = 64 << 10;

// A write past the process's file-size limit (ulimit -f) raises SIGXFSZ, which kills by default; a
// host that ignores the signal sees the write fail instead. The library leaves the signal to the host,
// so both must leave the directory as it was.
TEST(ReplaceWithGzipFileSizeLimit, AWritePastTheLimitLeavesOnlyTheOriginal) {
    struct Case {
        std::string name;
        FileOperations operations;
        bool ignoreSignal;
    };
    const std::vector<Case> cases = {
        {"killed by SIGXFSZ", SystemFileOperations(), false},
        {"SIGXFSZ ignored", SystemFileOperations(), true},
        {"SIGXFSZ ignored, named new file", compressed_file_test::NamedFileOperations(), true},
    };
    const bool unnamedFiles = compressed_file_test::FileSystemHasUnnamedFiles(fs::temp_directory_path());
    const std::vector<std::byte> content = compressed_file_test::RandomBytes(1 << 20, 13);
    for (const Case& c : cases) {
        // Only an unnamed file can vanish with a killed process.
        if (!c.ignoreSignal && !unnamedFiles) {
            continue;
        }
        fixture::TempDir dir;
        const fs::path target = dir.File("clip.glb");
        fixture::WriteFileBytes(target, fixture::AsBytes("the user's only copy"));
        const auto before = fixture::Snapshot(dir.Path());

        const int status = compressed_file_test::RunInChild([&] {
            signal(SIGXFSZ, c.ignoreSignal ? SIG_IGN : SIG_DFL);
            const rlimit noCore{0, 0};
            const rlimit fileSize{kFileSizeLimit, kFileSizeLimit};
            if (setrlimit(RLIMIT_CORE, &noCore) != 0 || setrlimit(RLIMIT_FSIZE, &fileSize) != 0) {
                return 126;
            }
            return static_cast<int>(ReplaceWithGzip(target, content, c.operations));
        });

        if (c.ignoreSignal) {
            ASSERT_TRUE(WIFEXITED(status)) << c.name;
            EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(WriteError::WriteFailed)) << c.name;
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << c.name;
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ) << c.name;
        }
        const auto after = fixture::Snapshot(dir.Path());
        EXPECT_TRUE(after == before) << c.name << ", now:\n" << fixture::Describe(after);
    }
}

}  // namespace
}  // namespace CompressedFile

#endif
