/*
 * Takes a new file made by the system's file operations through its life: created beside a target,
 * written, then closed either with or without being persisted. The handle in the created file is
 * shared by the write, persist and close calls, and persisting has to come before the close,
 * because an unpersisted file vanishes with its handle. The directory listing afterwards shows
 * which of the two happened.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "compressed_file/file_operations.h"
#include "support/bytes.h"
#include "support/temp_files.h"
#include "write_fixtures.h"

namespace CompressedFile {
namespace {

namespace fs = std::filesystem;

// A process killed while it writes closes the file the same way: whatever is not persistent must go
// with its handle.
TEST(NewFile, ClosedBeforeItIsPersistedItLeavesNothing) {
    fixture::TempDir dir;
    const fs::path target = dir.File("clip.glb");
    fixture::WriteFileBytes(target, fixture::AsBytes("old"));
    // Vanishing on close relies on the file having no directory entry, so the test means nothing
    // where the file system cannot make such files.
    if (!compressed_file_test::FileSystemHasUnnamedFiles(dir.Path())) {
        GTEST_SKIP() << "this file system refuses unnamed files";
    }
    const FileOperations& operations = SystemFileOperations();
    std::optional<NewFile> created = operations.createBeside(target);
    ASSERT_TRUE(created.has_value());
    EXPECT_FALSE(created->persistent);
    ASSERT_TRUE(operations.write(created->file, fixture::AsBytes("half a clip")));
    ASSERT_TRUE(operations.close(created->file));
    EXPECT_EQ(fixture::EntryNames(dir.Path()), std::vector<std::string>{"clip.glb"});
}

TEST(NewFile, PersistedItOutlivesItsCloseBesideTheTarget) {
    fixture::TempDir dir;
    const fs::path target = dir.File("clip.glb");
    const FileOperations& operations = SystemFileOperations();
    std::optional<NewFile> created = operations.createBeside(target);
    ASSERT_TRUE(created.has_value());
    ASSERT_TRUE(operations.write(created->file, fixture::AsBytes("a whole clip")));
    // Persisting updates the created object itself, so `persistent` and `path` are read from it
    // afterwards. Nothing here writes the target, so the one entry expected below is the new file.
    ASSERT_TRUE(operations.persist(*created, target));
    EXPECT_TRUE(created->persistent);
    ASSERT_TRUE(operations.close(created->file));

    EXPECT_EQ(created->path.parent_path(), dir.Path());
    EXPECT_EQ(fixture::EntryNames(dir.Path()),
              std::vector<std::string>{created->path.filename().string()});
    EXPECT_EQ(fixture::ReadFileBytes(created->path), fixture::AsBytes("a whole clip"));
}

}  // namespace
}  // namespace CompressedFile
