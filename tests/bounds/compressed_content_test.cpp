// Compressed files whose content would pass what their size allows: the heap stays within a bound set
// by the content limit, never by what the stream would expand to.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compressed_file/file_reader.h"
#include "heap_meter/heap_meter.h"
#include "support/bytes.h"
#include "support/compression.h"
#include "support/temp_files.h"

namespace {

using CompressedFile::ReadError;

constexpr std::size_t kMiB = std::size_t{1} << 20;
// Every file here stores in at most a megabyte, so its content limit is the floor. The output never
// grows past the limit, and growing it holds the old and the new buffer at once: twice the limit,
// plus the stored bytes read from the file and small change.
constexpr std::size_t kPeakLimit = 2 * CompressedFile::kContentFloorBytes + 2 * kMiB;
// A file refused by its size is refused before its content is read or any room is made for it.
constexpr std::size_t kUnreadFilePeakLimit = 64 * 1024;

struct Bomb {
    std::string name;
    std::vector<std::byte> stored;
    ReadError expected;
};

// 1 GiB of zeros as 64 members of 16 MiB, in the two compressed forms: gzip trailers state each
// member's size (and so seed the first allocation), zlib streams state none (the output grows from
// a guess). Before the limit, either took about 3 GiB of heap. Content of exactly the limit still
// decodes within the same bound, the final copy that trims spare room included.
TEST(CompressedContentBound, ExpansionPastTheLimitStaysWithinTwiceTheLimit) {
    const std::vector<std::byte> sixteenMiB(16 * kMiB, std::byte{0});
    const std::vector<std::byte> limit(CompressedFile::kContentFloorBytes, std::byte{0});
    const std::vector<Bomb> bombs = {
        {"gzip members", fixture::Repeated(fixture::GzipBytes(sixteenMiB), 64), ReadError::TooLarge},
        {"zlib streams", fixture::Repeated(fixture::ZlibBytes(sixteenMiB), 64), ReadError::TooLarge},
        {"zlib content at the limit", fixture::ZlibBytes(limit), ReadError::None},
    };
    fixture::TempDir dir;
    for (const Bomb& bomb : bombs) {
        ASSERT_LE(bomb.stored.size(), kMiB) << bomb.name;
        fixture::WriteFileBytes(dir.File("bomb.gz"), bomb.stored);
        const heap_meter::PeakHeapMeter meter;
        const CompressedFile::ReadResult result = CompressedFile::ReadFile(dir.File("bomb.gz"));
        EXPECT_EQ(result.error, bomb.expected) << bomb.name << ": " << CompressedFile::ErrorName(result.error);
        EXPECT_LE(meter.PeakAbove(meter.StartBytes()), kPeakLimit) << bomb.name;
    }
}

TEST(CompressedContentBound, FileLargerThanTheCeilingIsRefusedUnread) {
    fixture::TempDir dir;
    const std::filesystem::path huge = dir.File("huge.glb");
    fixture::WriteFileBytes(huge, {});
    // Sparse: the file takes no disk space.
    std::filesystem::resize_file(huge, CompressedFile::kContentCeilingBytes + 1);
    const heap_meter::PeakHeapMeter meter;
    const CompressedFile::ReadResult result = CompressedFile::ReadFile(huge);
    EXPECT_EQ(result.error, ReadError::TooLarge);
    EXPECT_LE(meter.PeakAbove(meter.StartBytes()), kUnreadFilePeakLimit);
}

}  // namespace
