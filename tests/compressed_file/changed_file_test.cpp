#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "compressed_file/file_operations.h"
#include "compressed_file/file_reader.h"
#include "support/bytes.h"
#include "support/compression.h"
#include "support/temp_files.h"
#include "write_fixtures.h"

namespace CompressedFile {
namespace {

namespace fs = std::filesystem;

const std::vector<std::byte> kOriginal = fixture::AsBytes("the version that was read");
const std::vector<std::byte> kOtherVersion = fixture::AsBytes("a version saved while it was optimised");
const std::vector<std::byte> kOutput = fixture::AsBytes("the optimised output");

// What another program does to the file between the read and the replace.
struct Change {
    std::string what;
    std::function<void(const fs::path& file)> make;
    bool refused;
};

bool MakeSymlink(const fs::path& target, const fs::path& link) {
    std::error_code error;
    fs::create_symlink(target, link, error);
    return !error;
}

// Runs `change` right after the new file is complete and persistent, the last step before the replace
// turn: as late as another program can act.
FileOperations ChangingBeforeTheReplace(const FileOperations& real, const fs::path& file,
                                        const std::function<void(const fs::path&)>& change) {
    FileOperations operations = real;
    operations.persist = [file, change, persist = real.persist](NewFile& created, const fs::path& target) {
        const bool persisted = persist(created, target);
        change(file);
        return persisted;
    };
    return operations;
}

TEST(ReplaceReadFile, WritesOnlyWhileThePathNamesTheFileThatWasRead) {
    const std::vector<Change> changes = {
        {"nothing", [](const fs::path&) {}, false},
        {"a new version renamed over it",
         [](const fs::path& file) {
             const fs::path saved = file.parent_path() / "editor-save.tmp";
             fixture::WriteFileBytes(saved, kOtherVersion);
             fs::rename(saved, file);
         },
         true},
        {"rewritten in place", [](const fs::path& file) { fixture::WriteFileBytes(file, kOtherVersion); }, true},
        {"removed", [](const fs::path& file) { fs::remove(file); }, true},
    };
    for (const compressed_file_test::Writer& writer : compressed_file_test::Writers()) {
        for (const Change& change : changes) {
            fixture::TempDir dir;
            const fs::path file = dir.File("clip.glb");
            fixture::WriteFileBytes(file, kOriginal);
            const ReadResult read = ReadFile(file);
            ASSERT_EQ(read.error, ReadError::None);
            ASSERT_TRUE(read.source);

            const FileOperations operations = ChangingBeforeTheReplace(writer.operations, file, change.make);
            const WriteError written = ReplaceWithGzip(*read.source, kOutput, operations);
            const std::string context = writer.name + ", " + change.what;
            if (!change.refused) {
                EXPECT_EQ(written, WriteError::None) << context;
                EXPECT_EQ(fixture::GunzipSingleMember(fixture::ReadFileBytes(file)), kOutput) << context;
                continue;
            }
            EXPECT_EQ(written, WriteError::FileChanged) << context;
            // The other program's version stays, and the new bytes are gone.
            if (fs::exists(file)) {
                EXPECT_EQ(fixture::ReadFileBytes(file), kOtherVersion) << context;
                EXPECT_EQ(fixture::EntryNames(dir.Path()), std::vector<std::string>{"clip.glb"}) << context;
            } else {
                EXPECT_TRUE(fixture::EntryNames(dir.Path()).empty()) << context;
            }
        }
    }
}

// A link is resolved when the file is read: one re-pointed later redirects nothing, and a link put in
// the read file's own place is not the file that was read.
TEST(ReplaceReadFile, LinksAreResolvedOnceWhenTheFileIsRead) {
    fixture::TempDir dir;
    const fs::path clip = dir.File("clip.glb");
    const fs::path other = dir.File("other.glb");
    const fs::path link = dir.File("link.glb");
    fixture::WriteFileBytes(clip, kOriginal);
    fixture::WriteFileBytes(other, kOtherVersion);
    if (!MakeSymlink(clip, link)) {
        GTEST_SKIP() << "no symbolic links here";
    }
    const ReadResult read = ReadFile(link);
    ASSERT_TRUE(read.source);
    EXPECT_EQ(fs::canonical(read.source->path), fs::canonical(clip));

    const auto repoint = [&](const fs::path&) {
        fs::remove(link);
        ASSERT_TRUE(MakeSymlink(other, link));
    };
    ASSERT_EQ(ReplaceWithGzip(*read.source, kOutput, ChangingBeforeTheReplace(SystemFileOperations(), link, repoint)),
              WriteError::None);
    EXPECT_EQ(fixture::GunzipSingleMember(fixture::ReadFileBytes(clip)), kOutput) << "the file read is replaced";
    EXPECT_EQ(fixture::ReadFileBytes(other), kOtherVersion) << "the file the link names now is not";
    EXPECT_TRUE(fs::is_symlink(link));

    // The read file's name now a link to a copy of it: the link is kept, the copy untouched.
    const ReadResult second = ReadFile(clip);
    ASSERT_TRUE(second.source);
    const auto linkInItsPlace = [&](const fs::path& file) {
        fs::rename(file, dir.File("moved.glb"));
        ASSERT_TRUE(MakeSymlink(dir.File("moved.glb"), file));
    };
    EXPECT_EQ(ReplaceWithGzip(*second.source, kOutput,
                              ChangingBeforeTheReplace(SystemFileOperations(), clip, linkInItsPlace)),
              WriteError::FileChanged);
    EXPECT_TRUE(fs::is_symlink(clip));
    EXPECT_EQ(fixture::EntryNames(dir.Path()),
              (std::vector<std::string>{"clip.glb", "link.glb", "moved.glb", "other.glb"}));
}

}  // namespace
}  // namespace CompressedFile
