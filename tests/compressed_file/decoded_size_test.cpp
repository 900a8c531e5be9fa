#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compressed_file/file_reader.h"
#include "stream_fixtures.h"
#include "support/bytes.h"

namespace CompressedFile {
namespace {

using compressed_file_test::Concatenated;
using compressed_file_test::GzipMember;
using compressed_file_test::RandomBytes;
using compressed_file_test::ZlibStream;

// The decoded content stays in memory through parsing and import, so it must hold no spare room,
// whether the gzip trailer gave its size, understated it (only the last member's size is recorded)
// or there was no trailer at all (zlib).
TEST(Decode, LargeContentIsHeldWithoutSpareRoom) {
    const std::vector<std::byte> large = RandomBytes(300'000, 7);
    const std::vector<std::byte> tail = fixture::AsBytes("tail");
    const std::vector<std::byte> zeros(4 << 20, std::byte{0});
    struct Stored {
        std::string name;
        std::vector<std::byte> bytes;
        std::vector<std::byte> content;
    };
    const std::vector<Stored> forms = {
        {"one gzip member", GzipMember(large), large},
        {"a small member last", Concatenated(GzipMember(large), GzipMember(tail)), Concatenated(large, tail)},
        {"zlib", ZlibStream(large, 6), large},
        {"expanding far beyond what a trailer is trusted for", GzipMember(zeros), zeros},
    };
    for (const Stored& form : forms) {
        const ReadResult result = Decode(form.bytes);
        EXPECT_EQ(result.error, ReadError::None) << form.name;
        EXPECT_EQ(result.bytes, form.content) << form.name;
        EXPECT_EQ(result.bytes.capacity(), result.bytes.size()) << form.name;
    }
}

// A trailer is only checked once the member has been inflated: a forged size on a tiny file must
// neither be believed for the allocation nor make the read succeed.
TEST(Decode, ForgedTrailerSizeFailsTheRead) {
    std::vector<std::byte> forged = GzipMember(fixture::AsBytes("a short clip"));
    fixture::SetU32(forged, forged.size() - 4, 0xFFFFFF00u);
    const ReadResult result = Decode(forged);
    EXPECT_EQ(result.error, ReadError::CorruptStream);
    EXPECT_TRUE(result.bytes.empty());
}

}  // namespace
}  // namespace CompressedFile
