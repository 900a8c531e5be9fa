// The framing around the deflate data of each member: optional gzip header fields, where a member
// ends, and which damage is a cut and which is corruption.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compressed_file/file_reader.h"
#include "stream_fixtures.h"
#include "support/bytes.h"

namespace CompressedFile {
namespace {

using compressed_file_test::Concatenated;
using compressed_file_test::FramedMember;
using compressed_file_test::GzipMember;
using compressed_file_test::GzipMemberWithHeaderFields;
using compressed_file_test::ZlibStream;

// The vector is taken by value, so the caller's bytes stay intact and one member can be damaged
// many times over. XOR with a nonzero mask cannot leave a byte as it was: 0x00 becomes 0x55, 0xFF
// becomes 0xAA. `at` is not checked and must lie inside the vector.
std::vector<std::byte> Flipped(std::vector<std::byte> bytes, std::size_t at) {
    bytes[at] ^= std::byte{0x55};
    return bytes;
}

TEST(Decode, OptionalGzipHeaderFieldsAreRead) {
    const std::vector<std::byte> content = compressed_file_test::RepetitiveBytes(20'000);
    const FramedMember framed = GzipMemberWithHeaderFields(content);
    const std::vector<std::byte> tail = fixture::AsBytes("tail");
    struct Case {
        std::string name;
        std::vector<std::byte> stored;
        std::vector<std::byte> expected;
    };
    // Placing the member alone, last and first shows that both its start and its end are found: a
    // header or trailer measured wrongly would spoil the neighbour as well. The third case also
    // mixes formats, a gzip member followed by a zlib stream, and still expects the two contents
    // joined in order.
    const std::vector<Case> cases = {
        {"one member", framed.bytes, content},
        {"after a plain member", Concatenated(GzipMember(tail), framed.bytes), Concatenated(tail, content)},
        {"before a zlib stream", Concatenated(framed.bytes, ZlibStream(tail, 6)), Concatenated(content, tail)},
    };
    for (const Case& c : cases) {
        const ReadResult result = Decode(c.stored);
        EXPECT_EQ(result.error, ReadError::None) << c.name << ": " << ErrorName(result.error);
        EXPECT_TRUE(result.bytes == c.expected) << c.name;
    }
}

// Wherever the input ends inside a member, header fields, deflate data or trailer, the read fails; two
// bytes are the least that is detected as compressed at all.
TEST(Decode, EveryCutOfAMemberIsCorrupt) {
    const std::vector<std::byte> content = compressed_file_test::RandomBytes(600, 3);
    const std::vector<std::byte> first = GzipMember(fixture::AsBytes("a whole first member"));
    struct Case {
        std::string name;
        std::vector<std::byte> member;
        std::vector<std::byte> before;
    };
    const std::vector<Case> cases = {
        {"gzip with header fields", GzipMemberWithHeaderFields(content).bytes, {}},
        {"zlib", ZlibStream(content, 9), {}},
        {"gzip after a whole member", GzipMember(content), first},
    };
    for (const Case& c : cases) {
        // After a whole member the input already counts as compressed, so a single stray byte has
        // to fail. Length 0 is left out there because the first member alone is complete and would
        // decode without error.
        const std::size_t shortest = c.before.empty() ? 2 : 1;
        // The full length is excluded, since the uncut member is valid. A member of 700 bytes with
        // nothing before it is tried at lengths 2 to 699.
        for (std::size_t length = shortest; length < c.member.size(); ++length) {
            const std::vector<std::byte> cut(c.member.begin(), c.member.begin() + static_cast<std::ptrdiff_t>(length));
            const ReadResult result = Decode(Concatenated(c.before, cut));
            EXPECT_EQ(result.error, ReadError::CorruptStream)
                << c.name << ", first " << length << " bytes: " << ErrorName(result.error);
            // In the last case the first member is whole and decodes by itself, yet its content
            // must not be returned either: a failed read gives no partial result.
            EXPECT_TRUE(result.bytes.empty()) << c.name << ", first " << length << " bytes";
        }
    }
}

TEST(Decode, DamagedFramingIsCorrupt) {
    const std::vector<std::byte> content = compressed_file_test::RepetitiveBytes(5'000);
    const FramedMember framed = GzipMemberWithHeaderFields(content);
    const std::vector<std::byte> zlib = ZlibStream(content, 6);
    std::vector<std::byte> reservedFlag = GzipMember(content);
    // Byte 3 of a gzip header holds the flags, and its top three bits are reserved and must be
    // zero. 0x20 sets the lowest of them, and the rest of the member stays valid.
    reservedFlag[3] |= std::byte{0x20};
    // The offsets follow from the formats. The header CRC is the last two bytes of a gzip header,
    // so headerSize - 1 hits it. A gzip trailer ends with the content size in little-endian order,
    // so the last byte is that size's highest. A zlib stream ends with four bytes of Adler-32, so
    // size - 2 falls inside them. In the last case the method byte after the magic is 9, where
    // deflate is 8.
    const struct {
        std::string name;
        std::vector<std::byte> stored;
    } cases[] = {
        {"wrong header CRC", Flipped(framed.bytes, framed.headerSize - 1)},
        {"a header field changed under its CRC", Flipped(framed.bytes, 14)},
        {"reserved header flag", reservedFlag},
        {"wrong size in the trailer", Flipped(framed.bytes, framed.bytes.size() - 1)},
        {"wrong Adler-32", Flipped(zlib, zlib.size() - 2)},
        {"a gzip magic and nothing valid after a member", Concatenated(zlib, fixture::AsBytes("\x1F\x8B\x09junk"))},
    };
    for (const auto& c : cases) {
        const ReadResult result = Decode(c.stored);
        EXPECT_EQ(result.error, ReadError::CorruptStream) << c.name << ": " << ErrorName(result.error);
        EXPECT_TRUE(result.bytes.empty()) << c.name;
    }
}

TEST(Decode, AnyChangedByteOfTheDataOrTrailerFailsTheRead) {
    const std::vector<std::byte> content = compressed_file_test::RepetitiveBytes(3'000);
    const FramedMember framed = GzipMemberWithHeaderFields(content);
    // From headerSize on come the deflate data and the eight trailer bytes. The flip also touches
    // bit 0, which matters in the last deflate byte: deflate fills bytes from the lowest bit, so
    // unused padding can only sit above it, and a flip confined to padding would go unnoticed.
    for (std::size_t at = framed.headerSize; at < framed.bytes.size(); ++at) {
        const ReadResult result = Decode(Flipped(framed.bytes, at));
        EXPECT_EQ(result.error, ReadError::CorruptStream) << "byte " << at << ": " << ErrorName(result.error);
        EXPECT_TRUE(result.bytes.empty()) << "byte " << at;
    }
}

}  // namespace
}  // namespace CompressedFile
