/*
 * Makes single steps of the write fail and checks that ReplaceWithGzip returns the matching error
 * and leaves the directory exactly as it was. The first test runs a table of failures against the
 * operations of each writer from Writers(). The second counts the writes of a successful run, then
 * repeats the replacement once per write with that write failing. Both take a snapshot after the
 * old target is in place and before the replacement, so a changed target or a stray new file shows
 * as a difference.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "compressed_file/file_operations.h"
#include "stream_fixtures.h"
#include "support/bytes.h"
#include "support/temp_files.h"
#include "write_fixtures.h"

namespace CompressedFile {
namespace {

namespace fs = std::filesystem;

// Turns the real operations into ones where the write numbered `failing` (from 1) fails, either by
// reporting false or by throwing.
std::function<void(FileOperations&)> FailWrite(int failing, bool throws) {
    // Changes the operations in place and keeps the write found there as `real`, so the failure
    // sits on top of whichever writer is passed in.
    return [failing, throws](FileOperations& operations) {
        // Copying a std::function copies its captures, so the count is held by pointer to stay one
        // count across copies. It is made at injection, so each run starts again from zero.
        auto calls = std::make_shared<int>(0);
        operations.write = [calls, failing, throws, real = operations.write](NativeFile file,
                                                                               std::span<const std::byte> bytes) {
            // Only the numbered call fails: with `failing` 3, calls 1 and 2 reach the real write,
            // the third writes nothing, and a fourth would succeed again.
            if (++*calls != failing) {
                return real(file, bytes);
            }
            if (throws) {
                throw std::runtime_error("write failed");
            }
            return false;
        };
    };
}

// One row of the table: `inject` edits a run's own copy of the operations, and `step` serves only
// the failure messages.
struct InjectedFailure {
    std::string step;
    std::function<void(FileOperations&)> inject;
    WriteError expected;
};

TEST(ReplaceWithGzipFailure, EveryFailingStepLeavesTheTargetAndNoNewFile) {
    const std::vector<InjectedFailure> failures = {
        {"create", [](FileOperations& o) { o.createBeside = [](const fs::path&) { return std::nullopt; }; },
         WriteError::CannotOpen},
        {"first write", FailWrite(1, false), WriteError::WriteFailed},
        {"later write", FailWrite(3, false), WriteError::WriteFailed},
        {"write throws", FailWrite(2, true), WriteError::WriteFailed},
        {"flush", [](FileOperations& o) { o.flush = [](NativeFile) { return false; }; }, WriteError::WriteFailed},
        {"persist", [](FileOperations& o) { o.persist = [](NewFile&, const fs::path&) { return false; }; },
         WriteError::ReplaceFailed},
        {"close",
         [](FileOperations& o) {
             // The real close still runs, so the handle is released and only the report is a
             // failure.
             o.close = [real = o.close](NativeFile file) {
                 real(file);
                 return false;
             };
         },
         WriteError::WriteFailed},
        {"replace", [](FileOperations& o) { o.replace = [](const fs::path&, const fs::path&) { return false; }; },
         WriteError::ReplaceFailed},
    };
    // Five output blocks, so that a later write is one in the middle of the member.
    const std::vector<std::byte> content = compressed_file_test::RandomBytes(5 << 20, 5);
    for (const compressed_file_test::Writer& writer : compressed_file_test::Writers()) {
        for (const InjectedFailure& failure : failures) {
            fixture::TempDir dir;
            const fs::path target = dir.File("clip.glb");
            fixture::WriteFileBytes(target, fixture::AsBytes("the user's only copy"));
            // Set before the snapshot, so that this mode belongs to the state the run starts from.
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
            const auto before = fixture::Snapshot(dir.Path());

            // A copy, because the writer's own operations are needed unharmed for the next
            // failure.
            FileOperations operations = writer.operations;
            failure.inject(operations);
            EXPECT_EQ(ReplaceWithGzip(target, content, operations), failure.expected)
                << writer.name << ", " << failure.step;

            const auto after = fixture::Snapshot(dir.Path());
            EXPECT_TRUE(after == before) << writer.name << ", " << failure.step << ", now:\n"
                                         << fixture::Describe(after);
        }
    }
}

// The last write carries the gzip trailer and is the one a filling disk refuses most often: a failure
// of each write in turn, up to the last a successful run makes, leaves the target as it was.
TEST(ReplaceWithGzipFailure, EachWriteInTurn) {
    const std::vector<std::byte> content = compressed_file_test::RandomBytes(3 << 20, 7);
    int writes = 0;
    {
        fixture::TempDir dir;
        FileOperations counting = SystemFileOperations();
        counting.write = [&writes, real = counting.write](NativeFile file, std::span<const std::byte> bytes) {
            ++writes;
            return real(file, bytes);
        };
        // No old target is written here. The run must succeed, or the count would stop short of
        // the last write.
        ASSERT_EQ(ReplaceWithGzip(dir.File("clip.glb"), content, counting), WriteError::None);
    }
    ASSERT_GT(writes, 1);
    // The same content is written each time, so numbers 1 to `writes` all occur; a higher number
    // would never fail and the run would return None.
    for (int failing = 1; failing <= writes; ++failing) {
        fixture::TempDir dir;
        const fs::path target = dir.File("clip.glb");
        fixture::WriteFileBytes(target, fixture::AsBytes("the user's only copy"));
        const auto before = fixture::Snapshot(dir.Path());
        FileOperations operations = SystemFileOperations();
        FailWrite(failing, false)(operations);
        EXPECT_EQ(ReplaceWithGzip(target, content, operations), WriteError::WriteFailed) << "write " << failing;
        EXPECT_TRUE(fixture::Snapshot(dir.Path()) == before) << "write " << failing;
    }
}

}  // namespace
}  // namespace CompressedFile
