/*
 * Checks that stored bytes are classified by their first two bytes, and that Decode then gives
 * back either the original content or an error without content. Tables of named cases feed
 * DetectCompression and Decode; the streams come from the shared fixtures, from Deflated where
 * level, window size or dictionary matter, and from GzipCompress for large content. Damaged input
 * is mainly made by changing or cutting valid streams, so that a failure can be traced to one
 * defect. The tests share no state.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compressed_file/file_reader.h"
#include "compressed_file/gzip_file_writer.h"
#include "stream_fixtures.h"
#include "support/bytes.h"
#include "support/compression.h"

namespace CompressedFile {
namespace {

using compressed_file_test::Concatenated;
using compressed_file_test::GzipMember;
using compressed_file_test::ZlibStream;

// std::byte has no implicit conversion from integers, so this lets the tables list plain hex
// values. A value above 255 would lose its high bits.
std::vector<std::byte> Bytes(std::initializer_list<unsigned> values) {
    std::vector<std::byte> bytes;
    for (unsigned value : values) {
        bytes.push_back(static_cast<std::byte>(value));
    }
    return bytes;
}

// `head` need not be a valid stream, since detection does not decode it.
struct DetectionCase {
    std::string name;
    std::vector<std::byte> head;
    Compression expected;
};

TEST(DetectCompression, ReadsOnlyTheFirstTwoBytes) {
    // A zlib header read as one big-endian number is a multiple of 31: 0x789C is 30876, or 31 *
    // 996, while 0x785D is one short of 31 * 994. The low four bits of the first byte must be 8
    // for deflate, and the high four give the window as a power of two less 8, so 0x68 means 2^14
    // bytes. 0x881C and 0x7709 are multiples of 31 too, so only their window and method can rule
    // them out.
    const std::vector<DetectionCase> cases = {
        {"gzip", Bytes({0x1F, 0x8B, 0x08}), Compression::Gzip},
        {"zlib levels 0 and 1", Bytes({0x78, 0x01}), Compression::Zlib},
        {"zlib levels 2 to 5", Bytes({0x78, 0x5E}), Compression::Zlib},
        {"zlib level 6", Bytes({0x78, 0x9C, 0x00}), Compression::Zlib},
        {"zlib levels 7 to 9", Bytes({0x78, 0xDA}), Compression::Zlib},
        {"zlib 256-byte window", Bytes({0x08, 0x1D}), Compression::Zlib},
        {"zlib 512-byte window", Bytes({0x18, 0x19}), Compression::Zlib},
        {"zlib 16 KiB window", Bytes({0x68, 0x81}), Compression::Zlib},
        {"zlib with a preset dictionary", Bytes({0x78, 0xBB}), Compression::Zlib},
        {"zlib check bits off by one", Bytes({0x78, 0x5D}), Compression::None},
        {"window larger than 32 KiB", Bytes({0x88, 0x1C}), Compression::None},
        {"method other than deflate", Bytes({0x77, 0x09}), Compression::None},
        {"gzip magic reversed", Bytes({0x8B, 0x1F}), Compression::None},
        {"json", fixture::AsBytes("{\"asset\":{}}"), Compression::None},
        {"empty", {}, Compression::None},
        {"one gzip byte", Bytes({0x1F}), Compression::None},
        {"one zlib byte", Bytes({0x78}), Compression::None},
    };
    for (const DetectionCase& c : cases) {
        EXPECT_EQ(DetectCompression(c.head), c.expected) << c.name;
    }
}

// Plain glTF starts with '{', whitespace or a byte-order mark, GLB with "glTF": whatever follows,
// none of these first bytes may be taken for compression.
TEST(DetectCompression, NoPlainGltfStartIsTakenForCompression) {
    // None of these bytes is 0x1F or has 8 as its low four bits, so no second byte can complete a
    // gzip or zlib header. A first byte such as 0x78 would fail here, as some second bytes make it
    // a valid zlib start.
    for (const unsigned first : {0x7Bu, 0x20u, 0x09u, 0x0Au, 0x0Du, 0xEFu, 0x67u}) {
        for (unsigned second = 0; second < 256; ++second) {
            EXPECT_EQ(DetectCompression(Bytes({first, second})), Compression::None) << first << " " << second;
        }
    }
}

// The content must be the same for all forms, while the reported compression must still name the
// form it was stored in.
TEST(Decode, EveryStoredFormGivesTheSameContent) {
    const std::vector<std::byte> content = compressed_file_test::RepetitiveBytes(50'000);
    struct Stored {
        std::string name;
        std::vector<std::byte> bytes;
        Compression compression;
    };
    const std::vector<Stored> forms = {
        {"plain", content, Compression::None},
        {"gzip", GzipMember(content), Compression::Gzip},
        {"zlib level 1", ZlibStream(content, 1), Compression::Zlib},
        {"zlib level 6", ZlibStream(content, 6), Compression::Zlib},
        {"zlib level 9", ZlibStream(content, 9), Compression::Zlib},
    };
    for (const Stored& form : forms) {
        const ReadResult result = Decode(form.bytes);
        EXPECT_EQ(result.error, ReadError::None) << form.name;
        EXPECT_EQ(result.compression, form.compression) << form.name;
        EXPECT_EQ(result.bytes, content) << form.name;
    }
}

// A zlib stream of `content` at a deflate level and window size, optionally against a preset dictionary.
std::vector<std::byte> Deflated(std::span<const std::byte> content, int level, int windowBits,
                                std::string_view dictionary = {}) {
    // deflate takes a preset dictionary only before it has compressed any data, so it is set
    // through this callback on the prepared stream. Without a dictionary the callback changes
    // nothing and reports success.
    return fixture::DeflateBytes(content, level, windowBits, [&](z_stream& stream) {
        return dictionary.empty() ? Z_OK
                                  : deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.data()),
                                                         static_cast<uInt>(dictionary.size()));
    });
}

TEST(Decode, EveryZlibLevelAndWindowSizeDecodes) {
    const std::vector<std::byte> content = compressed_file_test::RepetitiveBytes(50'000);
    // Collects the distinct two-byte headers, so that the checks after the loops can show that the
    // 80 combinations really varied them.
    std::set<std::pair<unsigned, unsigned>> headers;
    for (int level = 0; level <= 9; ++level) {
        for (int windowBits = 8; windowBits <= 15; ++windowBits) {
            const std::vector<std::byte> stream = Deflated(content, level, windowBits);
            // Guards the two reads below.
            ASSERT_GE(stream.size(), 2u);
            headers.emplace(std::to_integer<unsigned>(stream[0]), std::to_integer<unsigned>(stream[1]));
            const ReadResult result = Decode(stream);
            const std::string name = "level " + std::to_string(level) + ", window bits " + std::to_string(windowBits);
            EXPECT_EQ(result.error, ReadError::None) << name << ": " << ErrorName(result.error);
            EXPECT_EQ(result.compression, Compression::Zlib) << name;
            EXPECT_TRUE(result.bytes == content) << name;
        }
    }
    // The table reaches all four level marks and the window sizes from 512 bytes up.
    for (const unsigned levelMark : {0x01u, 0x5Eu, 0x9Cu, 0xDAu}) {
        // The second byte includes check bits that depend on the first, so these four values go
        // only with 0x78, the 32 KiB window.
        EXPECT_TRUE(headers.contains({0x78, levelMark})) << levelMark;
    }
    // Starts at 1 because zlib's deflate raises a requested 256-byte window to 512 bytes, so 0x08
    // is not expected as a first byte. A windowInfo of 1 gives 0x18, and 7 gives 0x78.
    for (unsigned windowInfo = 1; windowInfo <= 7; ++windowInfo) {
        EXPECT_TRUE(std::any_of(headers.begin(), headers.end(),
                                [&](const auto& header) { return header.first == (windowInfo << 4 | 8); }))
            << windowInfo;
    }
}

TEST(Decode, ZlibStreamThatNeedsAPresetDictionaryIsCorrupt) {
    const std::vector<std::byte> stream = Deflated(fixture::AsBytes("keys and more keys"), 6, 15, "keys");
    // This header bit announces a preset dictionary; the check makes sure the stream really asks
    // for one before its rejection is tested.
    ASSERT_TRUE((std::to_integer<unsigned>(stream[1]) & 0x20) != 0);
    const ReadResult result = Decode(stream);
    // The header is still recognised as zlib: the failure comes from decoding, not from detection.
    EXPECT_EQ(result.compression, Compression::Zlib);
    EXPECT_EQ(result.error, ReadError::CorruptStream);
    EXPECT_TRUE(result.bytes.empty());
}

TEST(Decode, ConcatenatedMembersDecodeAsOne) {
    const std::vector<std::byte> first = fixture::AsBytes("first member, ");
    const std::vector<std::byte> second = fixture::AsBytes("second member");
    const std::vector<std::byte> both = Concatenated(first, second);
    struct Case {
        std::string name;
        std::vector<std::byte> stored;
        std::vector<std::byte> expected;
    };
    // The mixed case requires the format to be settled anew for the second stream, and the empty
    // member must neither add bytes nor end the decoding early.
    const std::vector<Case> cases = {
        {"two gzip members", Concatenated(GzipMember(first), GzipMember(second)), both},
        {"two zlib streams", Concatenated(ZlibStream(first, 9), ZlibStream(second, 6)), both},
        {"gzip then zlib", Concatenated(GzipMember(first), ZlibStream(second, 1)), both},
        {"an empty member between",
         Concatenated(Concatenated(GzipMember(first), GzipMember({})), GzipMember(second)), both},
    };
    for (const Case& c : cases) {
        const ReadResult result = Decode(c.stored);
        EXPECT_EQ(result.error, ReadError::None) << c.name;
        EXPECT_EQ(result.bytes, c.expected) << c.name;
    }
}

TEST(Decode, DamagedStreamsFailWithoutContent) {
    const std::vector<std::byte> content = compressed_file_test::RepetitiveBytes(10'000);
    const std::vector<std::byte> member = GzipMember(content);
    const std::vector<std::byte> zlib = ZlibStream(content, 6);

    std::vector<std::byte> badChecksum = member;
    // The trailer is eight bytes, the CRC-32 and then the length, so the sixth byte from the end
    // is the third of the checksum. XOR with a nonzero value is certain to change it.
    badChecksum[badChecksum.size() - 6] ^= std::byte{0x55};  // inside the CRC-32 of the trailer
    std::vector<std::byte> badMethod = member;
    // The two magic bytes before it stay intact, so the stream is still detected as gzip and has
    // to fail while decoding.
    badMethod[2] = std::byte{0x07};  // gzip knows only method 8, deflate
    const std::vector<std::byte> secondMember = Concatenated(member, member);

    struct Case {
        std::string name;
        std::vector<std::byte> stored;
        ReadError expected;
    };
    // The cuts hit different places: 3 bytes off a member leave five of its eight trailer bytes, 1
    // byte off the zlib stream leaves three of its four checksum bytes, and 10 bytes off the
    // second member remove its whole trailer and the last two bytes before it.
    const std::vector<Case> cases = {
        {"text after a member", Concatenated(member, fixture::AsBytes("junk")), ReadError::CorruptStream},
        {"zero padding after a member", Concatenated(member, std::vector<std::byte>(16)), ReadError::CorruptStream},
        {"text after a zlib stream", Concatenated(zlib, fixture::AsBytes("junk")), ReadError::CorruptStream},
        {"wrong checksum", badChecksum, ReadError::CorruptStream},
        {"unknown method", badMethod, ReadError::CorruptStream},
        {"magic only", Bytes({0x1F, 0x8B}), ReadError::CorruptStream},
        {"cut inside the data", {member.begin(), member.begin() + member.size() / 2}, ReadError::CorruptStream},
        {"cut inside the trailer", {member.begin(), member.end() - 3}, ReadError::CorruptStream},
        {"zlib cut short", {zlib.begin(), zlib.end() - 1}, ReadError::CorruptStream},
        {"second member cut short", {secondMember.begin(), secondMember.end() - 10}, ReadError::CorruptStream},
    };
    for (const Case& c : cases) {
        const ReadResult result = Decode(c.stored);
        EXPECT_EQ(result.error, c.expected) << c.name << ": " << ErrorName(result.error);
        // Holds even where a complete first member was decoded before the damage: partial content
        // is not handed out with an error.
        EXPECT_TRUE(result.bytes.empty()) << c.name;
    }
}

TEST(Decode, ContentManyTimesLargerThanItsStreamRoundTrips) {
    // Thousands of times smaller compressed: the output has to grow well past its first guess.
    const std::vector<std::byte> repetitive = compressed_file_test::RepetitiveBytes(24 << 20);
    // Deflate cannot shrink this, so the member spans several output blocks.
    const std::vector<std::byte> random = compressed_file_test::RandomBytes(5 << 20, 7);
    // Both sizes, 24 MiB and 5 MiB, lie below the 32 MiB that any stored size may expand to, so
    // the extreme ratio of the first is not refused as too large. Pointers avoid copying the
    // vectors into the list.
    for (const std::vector<std::byte>* content : {&repetitive, &random}) {
        const std::vector<std::byte> compressed = GzipCompress(*content);
        // Empty input counts as uncompressed, so a failed compression has to stop the test here,
        // before it reaches Decode.
        ASSERT_FALSE(compressed.empty());
        const ReadResult result = Decode(compressed);
        EXPECT_EQ(result.error, ReadError::None);
        EXPECT_TRUE(result.bytes == *content) << "content of " << content->size() << " bytes differs";
    }
}

}  // namespace
}  // namespace CompressedFile
