#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "compressed_file/replace_with_bytes.h"
#include "stream_fixtures.h"
#include "support/bytes.h"
#include "support/temp_files.h"
#include "write_fixtures.h"

namespace CompressedFile {
namespace {

namespace fs = std::filesystem;

// Three blocks and a part: the content is written in several calls.
constexpr std::size_t kContentBytes = (3 << 20) + 5;
constexpr fs::perms kMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;

// The permission bits are checked where files carry them (not on Windows).
TEST(ReplaceWithBytes, TheTargetHoldsExactlyTheContentWithItsPermissionsKept) {
    const std::vector<std::byte> content = compressed_file_test::RandomBytes(kContentBytes, 11);
    for (const compressed_file_test::Writer& writer : compressed_file_test::Writers()) {
        fixture::TempDir dir;
        const fs::path target = dir.File("preview.glb");
        fixture::WriteFileBytes(target, fixture::AsBytes("an older preview"));
#ifndef _WIN32
        fs::permissions(target, kMode);
#endif

        ASSERT_EQ(ReplaceWithBytes(target, content, writer.operations), WriteError::None) << writer.name;
        EXPECT_EQ(fixture::ReadFileBytes(target), content) << writer.name;
#ifndef _WIN32
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, kMode) << writer.name;
#endif
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1) << writer.name;
    }
}

// A write refused part way, as a full disk refuses it, leaves the old file and nothing beside it.
TEST(ReplaceWithBytes, AFailedWriteLeavesTheTargetAsItWas) {
    const std::vector<std::byte> content = compressed_file_test::RandomBytes(kContentBytes, 12);
    for (const compressed_file_test::Writer& writer : compressed_file_test::Writers()) {
        fixture::TempDir dir;
        const fs::path target = dir.File("preview.glb");
        fixture::WriteFileBytes(target, fixture::AsBytes("an older preview"));
        const auto before = fixture::Snapshot(dir.Path());

        FileOperations operations = writer.operations;
        auto writes = std::make_shared<int>(0);
        operations.write = [writes, real = operations.write](NativeFile file, std::span<const std::byte> bytes) {
            return ++*writes < 3 && real(file, bytes);
        };
        EXPECT_EQ(ReplaceWithBytes(target, content, operations), WriteError::WriteFailed) << writer.name;
        EXPECT_TRUE(fixture::Snapshot(dir.Path()) == before) << writer.name;
    }
}

}  // namespace
}  // namespace CompressedFile
