#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "compressed_file/file_reader.h"
#include "stream_fixtures.h"
#include "support/bytes.h"
#include "support/temp_files.h"

namespace CompressedFile {
namespace {

using compressed_file_test::Concatenated;
using compressed_file_test::GzipMemberOfRun;
using compressed_file_test::RandomBytes;
using compressed_file_test::ZlibStreamOfRun;

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(ContentLimit, ThirtyTwoTimesTheStoredSizeWithinFloorAndCeiling) {
    struct Case {
        std::size_t stored;
        std::size_t limit;
    };
    const std::vector<Case> cases = {
        {0, kContentFloorBytes},
        {kMiB, kContentFloorBytes},
        {kMiB + 1, kContentFloorBytes + kContentExpansion},
        {3 * kMiB, 96 * kMiB},
        {kContentCeilingBytes / kContentExpansion, kContentCeilingBytes},
        {kContentCeilingBytes / kContentExpansion + 1, kContentCeilingBytes},
        // The product would wrap around.
        {std::numeric_limits<std::size_t>::max() / 16, kContentCeilingBytes},
        {std::numeric_limits<std::size_t>::max(), kContentCeilingBytes},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContentLimit(c.stored), c.limit) << c.stored;
    }
}

struct LimitCase {
    std::string name;
    std::vector<std::byte> stored;
    std::size_t contentSize;  // the decoded size when it is within the limit
    ReadError expected;
};

void ExpectDecodes(const LimitCase& c) {
    const ReadResult result = Decode(c.stored);
    EXPECT_EQ(result.error, c.expected) << c.name << ": " << ErrorName(result.error);
    if (c.expected == ReadError::None) {
        EXPECT_EQ(result.bytes.size(), c.contentSize) << c.name;
        EXPECT_LE(result.bytes.capacity(), ContentLimit(c.stored.size())) << c.name;
    } else {
        EXPECT_TRUE(result.bytes.empty()) << c.name;
    }
}

// A run of zeros stores in a few kilobytes, so these all have the floor as their limit: content of
// exactly the limit decodes, one byte more does not, however it is stored.
TEST(Decode, ContentUpToTheLimitDecodesAndOneByteMoreIsTooLarge) {
    const std::size_t floor = kContentFloorBytes;
    const std::vector<std::byte> none;
    const std::vector<std::byte> half = GzipMemberOfRun(none, std::byte{0}, floor / 2);
    const std::vector<LimitCase> cases = {
        {"gzip at the limit", GzipMemberOfRun(none, std::byte{0}, floor), floor, ReadError::None},
        {"gzip one byte past", GzipMemberOfRun(none, std::byte{0}, floor + 1), 0, ReadError::TooLarge},
        {"zlib at the limit", ZlibStreamOfRun(none, std::byte{0}, floor), floor, ReadError::None},
        {"zlib one byte past", ZlibStreamOfRun(none, std::byte{0}, floor + 1), 0, ReadError::TooLarge},
        {"two members filling it", Concatenated(half, half), floor, ReadError::None},
        {"two members passing it together",
         Concatenated(half, GzipMemberOfRun(none, std::byte{0}, floor / 2 + 1)), 0, ReadError::TooLarge},
    };
    for (const LimitCase& c : cases) {
        ASSERT_EQ(ContentLimit(c.stored.size()), floor) << c.name;
        ExpectDecodes(c);
    }
}

// Past the floor the limit follows the stored size: a stream whose incompressible part stores in
// 2 MiB may hold 64 MiB, one of 1 MiB only 32 MiB.
TEST(Decode, LargerStoredContentMayExpandFurther) {
    const std::vector<std::byte> twoMiB = RandomBytes(2 * kMiB, 5);
    const std::vector<std::byte> oneMiB = RandomBytes(kMiB, 5);
    const std::vector<LimitCase> cases = {
        {"2 MiB stored, 42 MiB content", GzipMemberOfRun(twoMiB, std::byte{0}, 40 * kMiB), 42 * kMiB, ReadError::None},
        {"1 MiB stored, 41 MiB content", GzipMemberOfRun(oneMiB, std::byte{0}, 40 * kMiB), 0, ReadError::TooLarge},
    };
    for (const LimitCase& c : cases) {
        ExpectDecodes(c);
    }
}

// Stored in about a megabyte each; before the limit, the first took three times its content in memory.
TEST(ReadFile, CompressedContentFarPastTheLimitIsTooLarge) {
    fixture::TempDir dir;
    const std::vector<std::byte> gltfHead = fixture::AsBytes(R"({"asset":{"version":"2.0"}})");
    const std::vector<LimitCase> cases = {
        {"1 GiB of zeros", GzipMemberOfRun({}, std::byte{0}, std::size_t{1} << 30), 0, ReadError::TooLarge},
        {"JSON and 512 MiB of blanks", GzipMemberOfRun(gltfHead, std::byte{' '}, std::size_t{512} << 20), 0,
         ReadError::TooLarge},
    };
    for (const LimitCase& c : cases) {
        ASSERT_EQ(ContentLimit(c.stored.size()), kContentFloorBytes) << c.name;
        fixture::WriteFileBytes(dir.File("bomb.gz"), c.stored);
        const ReadResult result = ReadFile(dir.File("bomb.gz"));
        EXPECT_EQ(result.error, ReadError::TooLarge) << c.name << ": " << ErrorName(result.error);
        EXPECT_TRUE(result.bytes.empty()) << c.name;
    }
}

}  // namespace
}  // namespace CompressedFile
