#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compressed_file/file_reader.h"
#include "stream_fixtures.h"
#include "support/bytes.h"

namespace compressed_file {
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
    struct Stored {
        std::string name;
        std::vector<std::byte> bytes;
        std::vector<std::byte> content;
    };
    const std::vector<Stored> forms = {
        {"one gzip member", GzipMember(large), large},
        {"a small member last", Concatenated(GzipMember(large), GzipMember(tail)), Concatenated(large, tail)},
        {"zlib", ZlibStream(large, 6), large},
    };
    for (const Stored& form : forms) {
        const ReadResult result = Decode(form.bytes);
        EXPECT_EQ(result.error, ReadError::None) << form.name;
        EXPECT_EQ(result.bytes, form.content) << form.name;
        EXPECT_EQ(result.bytes.capacity(), result.bytes.size()) << form.name;
    }
}

}  // namespace
}  // namespace compressed_file
