#include <gtest/gtest.h>

#ifndef _WIN32

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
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

const std::vector<std::byte> kOriginal = fixture::AsBytes("the user's only copy");
const std::vector<std::byte> kOutput = fixture::AsBytes("the optimised output");

// A file named "clip.glb" whose absolute path is `length` bytes, in directories of 100 to 200-byte
// names under `base`.
fs::path ClipAtPathLength(const fs::path& base, std::size_t length) {
    const std::string name = "/clip.glb";
    std::string directory = base.string();
    const auto left = [&] { return length - directory.size() - name.size(); };
    while (left() > 201) {
        directory += "/" + std::string(100, 'd');
    }
    directory += "/" + std::string(left() - 1, 'd');
    fs::create_directories(directory);
    return directory + name;
}

// A name beside the file is longer than the system allows a whole path to be; the file itself is not.
TEST(DirectoryLimits, AClipAtALongLegalPathIsReplaced) {
    constexpr std::size_t kLength = 4090;
    static_assert(kLength < PATH_MAX && kLength + 32 > PATH_MAX, "the new file's name passes PATH_MAX");
    for (const compressed_file_test::Writer& writer : compressed_file_test::Writers()) {
        fixture::TempDir dir;
        const fs::path clip = ClipAtPathLength(fs::absolute(dir.Path()), kLength);
        ASSERT_EQ(clip.string().size(), kLength);
        fixture::WriteFileBytes(clip, kOriginal);

        const ReadResult read = ReadFile(clip);
        ASSERT_EQ(read.error, ReadError::None) << writer.name;
        ASSERT_TRUE(read.source);
        EXPECT_EQ(ReplaceWithGzip(*read.source, kOutput, writer.operations), WriteError::None) << writer.name;
        EXPECT_EQ(fixture::GunzipSingleMember(fixture::ReadFileBytes(clip)), kOutput) << writer.name;
        EXPECT_EQ(fixture::EntryNames(clip.parent_path()), std::vector<std::string>{clip.filename().string()})
            << writer.name;
    }
}

// Sets or clears a directory's append-only attribute; false where the file system or the process
// cannot.
bool SetAppendOnly(const fs::path& directory, bool appendOnly) {
    const int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    int flags = 0;
    bool done = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = appendOnly ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
        done = ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(descriptor);
    return done;
}

// New names can be added to an append-only directory but never removed: a new file made there could
// neither be renamed over the clip nor removed again, so none is made.
TEST(DirectoryLimits, AnAppendOnlyDirectoryIsRefusedBeforeAnythingIsCreated) {
    for (const compressed_file_test::Writer& writer : compressed_file_test::Writers()) {
        fixture::TempDir dir;
        const fs::path folder = dir.File("append-only");
        fs::create_directory(folder);
        const fs::path clip = folder / "clip.glb";
        fixture::WriteFileBytes(clip, kOriginal);
        if (!SetAppendOnly(folder, true)) {
            GTEST_SKIP() << "this file system or process cannot make a directory append-only (needs "
                            "CAP_LINUX_IMMUTABLE and a file system with the attribute)";
        }
        const WriteError written = ReplaceWithGzip(clip, kOutput, writer.operations);
        const std::vector<std::string> entries = fixture::EntryNames(folder);
        ASSERT_TRUE(SetAppendOnly(folder, false));
        EXPECT_EQ(written, WriteError::CannotOpen) << writer.name;
        EXPECT_EQ(entries, std::vector<std::string>{"clip.glb"}) << writer.name;
        EXPECT_EQ(fixture::ReadFileBytes(clip), kOriginal) << writer.name;
    }
}

}  // namespace
}  // namespace CompressedFile

#endif
