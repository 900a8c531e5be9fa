#include <gtest/gtest.h>

#ifndef _WIN32

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "compressed_file/file_reader.h"
#include "compressed_file/gzip_file_writer.h"
#include "stream_fixtures.h"
#include "support/bytes.h"
#include "support/temp_files.h"

namespace compressed_file {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTargetName = "clip.glb";

// What an outside observer sees of the writer's progress: every entry of the directory with its size.
using DirectoryState = std::vector<std::pair<std::string, std::uintmax_t>>;

DirectoryState StateOf(const fs::path& directory) {
    DirectoryState state;
    for (const std::string& name : compressed_file_test::EntryNames(directory)) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(directory / name, error);
        state.emplace_back(name, error ? 0 : size);
    }
    return state;
}

// The kill points only watch the directory, so they hold for any way of writing the file.
struct KillPoint {
    std::string name;
    // Called with the state before the write and the current one, over and over, until it says the
    // writer is to be killed. `seen` carries what earlier calls observed.
    std::function<bool(const DirectoryState& initial, const DirectoryState& now, bool& seen)> reached;
};

KillPoint AtFirstChange() {
    return {"first change in the directory",
            [](const DirectoryState& initial, const DirectoryState& now, bool&) { return now != initial; }};
}

KillPoint WhenAFileHolds(std::uintmax_t bytes) {
    return {"a file holds " + std::to_string(bytes) + " bytes",
            [bytes](const DirectoryState&, const DirectoryState& now, bool&) {
                return std::any_of(now.begin(), now.end(), [bytes](const auto& entry) { return entry.second >= bytes; });
            }};
}

KillPoint WhenTheSecondFileIsGone() {
    return {"second file gone", [](const DirectoryState&, const DirectoryState& now, bool& seen) {
                seen = seen || now.size() > 1;
                return seen && now.size() == 1;
            }};
}

// Runs ReplaceWithGzip in a child process and SIGKILLs it at the kill point (unless it is done first).
void KillWriterAt(const fs::path& target, const std::vector<std::byte>& content, const KillPoint& point) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(ReplaceWithGzip(target, content) == WriteError::None ? 0 : 1);
    }
    const DirectoryState initial = StateOf(target.parent_path());
    int status = 0;
    bool seen = false;
    while (!point.reached(initial, StateOf(target.parent_path()), seen)) {
        if (waitpid(child, &status, WNOHANG) == child) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
}

TEST(ReplaceWithGzipInterrupted, TargetHoldsTheOldOrTheWholeNewContent) {
    const std::vector<std::byte> old = fixture::AsBytes("the previous clip, stored plain");
    // Deflate cannot shrink these bytes, so the new file grows to about 16 MiB over many block writes.
    const std::vector<std::byte> content = compressed_file_test::RandomBytes(16 << 20, 9);
    const std::vector<KillPoint> points = {
        AtFirstChange(),          WhenAFileHolds(1 << 20),  WhenAFileHolds(6 << 20),
        WhenAFileHolds(12 << 20), WhenAFileHolds(16 << 20), WhenTheSecondFileIsGone(),
    };
    for (const KillPoint& point : points) {
        fixture::TempDir dir;
        const fs::path target = dir.File(kTargetName);
        fixture::WriteFileBytes(target, old);

        KillWriterAt(target, content, point);

        if (fixture::ReadFileBytes(target) == old) {
            continue;
        }
        const ReadResult read = ReadFile(target);
        EXPECT_EQ(read.error, ReadError::None) << point.name << ": " << ReadErrorName(read.error);
        EXPECT_TRUE(read.bytes == content) << point.name << ": neither the old nor the new content";
    }
}

}  // namespace
}  // namespace compressed_file

#else

TEST(ReplaceWithGzipInterrupted, TargetHoldsTheOldOrTheWholeNewContent) {
    GTEST_SKIP() << "needs fork and SIGKILL";
}

#endif
