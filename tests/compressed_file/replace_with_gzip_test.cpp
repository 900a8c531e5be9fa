/*
 * Replaces files with gzip-compressed content and checks what is left on disk. The tests work in
 * temporary directories of their own, call ReplaceWithGzip, and then look at the target's bytes,
 * its permissions or the names in the directory. Successful content checks go through one helper
 * that decodes the stored file in two ways and compares it with the compressor's output. Refused
 * targets are instead judged by comparing the directory before and after the call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "compressed_file/file_reader.h"
#include "compressed_file/gzip_file_writer.h"
#include "stream_fixtures.h"
#include "support/bytes.h"
#include "support/compression.h"
#include "support/temp_files.h"

namespace CompressedFile {
namespace {

namespace fs = std::filesystem;
using fixture::EntryNames;
using fixture::Snapshot;

// What the replaced file must hold: one gzip member of exactly `content`, the member GzipCompress makes.
void ExpectGzipOf(const fs::path& file, const std::vector<std::byte>& content) {
    const std::vector<std::byte> stored = fixture::ReadFileBytes(file);
    const std::optional<std::vector<std::byte>> gunzipped = fixture::GunzipSingleMember(stored);
    // The assertion returns from this helper only, not from the calling test, which goes on to its
    // remaining checks. It has to come before the dereference of the optional below.
    ASSERT_TRUE(gunzipped.has_value()) << file << " is not exactly one gzip member";
    EXPECT_TRUE(*gunzipped == content) << file << " holds other content";
    // Byte equality needs the compressor to give the same output for the same content on each
    // call, so a value that varies between calls, such as the current time in the header, would
    // break it.
    EXPECT_TRUE(stored == GzipCompress(content));

    const ReadResult read = ReadFile(file);
    EXPECT_EQ(read.error, ReadError::None);
    EXPECT_EQ(read.compression, Compression::Gzip);
    EXPECT_TRUE(read.bytes == content);
}

// False where the platform or its file system cannot make symbolic links.
bool MakeSymlink(const fs::path& pointsTo, const fs::path& link) {
    // With an error code the call reports failure instead of throwing, which lets callers skip
    // where links cannot be made.
    std::error_code error;
    fs::create_symlink(pointsTo, link, error);
    return !error;
}

TEST(ReplaceWithGzip, TargetBecomesOneGzipMemberOfTheContent) {
    // Empty content is a case of its own: the target must become a gzip member that decodes to
    // nothing, not a file of zero bytes, which would fail the single-member check.
    const std::vector<std::vector<std::byte>> contents = {
        {},
        fixture::AsBytes("glTF, short"),
        // Several output blocks.
        compressed_file_test::RandomBytes(5 << 20, 3),
    };
    for (const std::vector<std::byte>& content : contents) {
        fixture::TempDir dir;
        const fs::path target = dir.File("clip.glb");
        fixture::WriteFileBytes(target, fixture::AsBytes("the previous content"));
        ASSERT_EQ(ReplaceWithGzip(target, content), WriteError::None);
        ExpectGzipOf(target, content);
        // The listing would also show a temporary file that was neither renamed nor removed, which
        // the content checks cannot see.
        EXPECT_EQ(EntryNames(dir.Path()), std::vector<std::string>{"clip.glb"}) << "a new file was left behind";
    }
}

// Here there is no old file whose permissions could be carried over, and a missing target must not
// count as an error as long as its directory exists.
TEST(ReplaceWithGzip, MissingTargetIsCreated) {
    fixture::TempDir dir;
    const std::vector<std::byte> content = fixture::AsBytes("fresh");
    ASSERT_EQ(ReplaceWithGzip(dir.File("new.glb"), content), WriteError::None);
    ExpectGzipOf(dir.File("new.glb"), content);
    EXPECT_EQ(EntryNames(dir.Path()), std::vector<std::string>{"new.glb"});
}

TEST(ReplaceWithGzip, NamesOutsideAsciiAreWrittenAndRead) {
    fixture::TempDir dir;
    // The u8 literal makes the path convert from UTF-8 on every platform; a plain narrow string
    // would be read in the native encoding, which on Windows need not be UTF-8.
    const fs::path target = dir.Path() / fs::path(u8"Gesichts\u00fcbung \u8868\u60c5.glb");
    fixture::WriteFileBytes(target, fixture::AsBytes("old"));
    const std::vector<std::byte> content = fixture::AsBytes("a clip with a non-ASCII name");
    ASSERT_EQ(ReplaceWithGzip(target, content), WriteError::None);
    ExpectGzipOf(target, content);
    EXPECT_EQ(EntryNames(dir.Path()).size(), 1u);
}

TEST(ReplaceWithGzip, TargetKeepsItsPermissionBits) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows files carry only a read-only attribute, which is refused";
#endif
    using fs::perms;
    // The modes are 0600, 0751 and 0224. The last grants group write, which a common umask of 022
    // would strip from a newly created file, so the bits must be set explicitly. It also denies
    // the owner reading, so the replacement may not depend on reading the old content.
    for (const perms mode : {perms::owner_read | perms::owner_write,
                             perms::owner_all | perms::group_read | perms::group_exec | perms::others_exec,
                             perms::owner_write | perms::group_write | perms::others_read}) {
        fixture::TempDir dir;
        const fs::path target = dir.File("clip.glb");
        fixture::WriteFileBytes(target, fixture::AsBytes("old"));
        fs::permissions(target, mode);
        ASSERT_EQ(ReplaceWithGzip(target, fixture::AsBytes("new")), WriteError::None);
        EXPECT_EQ(fs::status(target).permissions(), mode) << static_cast<unsigned>(mode);
    }
}

TEST(ReplaceWithGzip, LinkStaysALinkAndTheFileItNamesIsReplaced) {
    fixture::TempDir dir;
    fs::create_directory(dir.File("assets"));
    const fs::path real = dir.File("assets/real.glb");
    fixture::WriteFileBytes(real, fixture::AsBytes("old"));
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The link stores this relative text as it stands, and it is resolved from the directory
    // holding the link, not from the working directory of the process.
    if (!MakeSymlink("assets/real.glb", dir.File("link.glb"))) {
        GTEST_SKIP() << "no symbolic links here";
    }

    const std::vector<std::byte> content = fixture::AsBytes("replaced through a link");
    ASSERT_EQ(ReplaceWithGzip(dir.File("link.glb"), content), WriteError::None);

    // symlink_status looks at the link itself; status would follow it and report the regular file
    // behind it.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.File("link.glb"))));
    EXPECT_EQ(fs::read_symlink(dir.File("link.glb")), fs::path("assets/real.glb"));
    ExpectGzipOf(real, content);
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Both directories are listed because a leftover could lie beside the link or beside the real
    // file.
    EXPECT_EQ(EntryNames(dir.Path()), (std::vector<std::string>{"assets", "link.glb"}));
    EXPECT_EQ(EntryNames(dir.File("assets")), std::vector<std::string>{"real.glb"});
}

TEST(ReplaceWithGzip, DanglingLinkCreatesTheFileItNames) {
    fixture::TempDir dir;
    // made.glb does not exist yet, and creating a link does not require it to. The write must
    // create that file and leave the link in place, not put a regular file where the link was.
    if (!MakeSymlink("made.glb", dir.File("link.glb"))) {
        GTEST_SKIP() << "no symbolic links here";
    }
    const std::vector<std::byte> content = fixture::AsBytes("made through a link");
    ASSERT_EQ(ReplaceWithGzip(dir.File("link.glb"), content), WriteError::None);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.File("link.glb"))));
    ExpectGzipOf(dir.File("made.glb"), content);
}

TEST(ReplaceWithGzip, RefusedTargetsLeaveTheDirectoryAsItWas) {
    struct Case {
        std::string name;
        // Returns the target, or nothing where the case cannot be set up (no symbolic links).
        std::function<std::optional<fs::path>(const fixture::TempDir&)> prepare;
    };
    // On POSIX systems a rename needs write permission on the directory, not on the file it
    // replaces, so a read-only target is not protected by the rename itself and has to be refused
    // beforehand.
    const std::vector<Case> cases = {
        {"read-only file",
         [](const fixture::TempDir& dir) -> std::optional<fs::path> {
             fixture::WriteFileBytes(dir.File("clip.glb"), fixture::AsBytes("keep me"));
             fs::permissions(dir.File("clip.glb"), fs::perms::owner_read | fs::perms::group_read);
             return dir.File("clip.glb");
         }},
        {"link to a read-only file",
         [](const fixture::TempDir& dir) -> std::optional<fs::path> {
             fixture::WriteFileBytes(dir.File("clip.glb"), fixture::AsBytes("keep me"));
             fs::permissions(dir.File("clip.glb"), fs::perms::owner_read);
             if (!MakeSymlink("clip.glb", dir.File("link.glb"))) {
                 return std::nullopt;
             }
             return dir.File("link.glb");
         }},
        {"directory",
         [](const fixture::TempDir& dir) -> std::optional<fs::path> {
             fs::create_directory(dir.File("clip.glb"));
             fixture::WriteFileBytes(dir.File("clip.glb/inside"), fixture::AsBytes("keep me"));
             return dir.File("clip.glb");
         }},
        {"missing directory",
         [](const fixture::TempDir& dir) -> std::optional<fs::path> { return dir.File("absent/clip.glb"); }},
        {"links in a loop",
         [](const fixture::TempDir& dir) -> std::optional<fs::path> {
             // The first link dangles until the second closes the circle: a.glb leads to b.glb and
             // back, so following them never reaches a file.
             if (!MakeSymlink("b.glb", dir.File("a.glb")) || !MakeSymlink("a.glb", dir.File("b.glb"))) {
                 return std::nullopt;
             }
             return dir.File("a.glb");
         }},
    };
    for (const Case& c : cases) {
        fixture::TempDir dir;
        const std::optional<fs::path> target = c.prepare(dir);
        if (!target) {
            // Only this case is passed over; skipping the whole test would also drop the cases
            // that need no links.
            continue;
        }
        // Taken after the preparation, so the files and links made for the case belong to the
        // expected state and only changes made by the refused call can show.
        const auto before = Snapshot(dir.Path());
        EXPECT_EQ(ReplaceWithGzip(*target, fixture::AsBytes("new")), WriteError::CannotOpen) << c.name;
        const auto after = Snapshot(dir.Path());
        EXPECT_TRUE(after == before) << c.name << ", now:\n" << fixture::Describe(after);
    }
}

}  // namespace
}  // namespace CompressedFile
