#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compressed_file/file_reader.h"
#include "compressed_file/gzip_file_writer.h"
#include "stream_fixtures.h"
#include "support/bytes.h"

namespace compressed_file {
namespace {

using compressed_file_test::Concatenated;
using compressed_file_test::GzipMember;
using compressed_file_test::ZlibStream;

std::vector<std::byte> Bytes(std::initializer_list<unsigned> values) {
    std::vector<std::byte> bytes;
    for (unsigned value : values) {
        bytes.push_back(static_cast<std::byte>(value));
    }
    return bytes;
}

struct DetectionCase {
    std::string name;
    std::vector<std::byte> head;
    Compression expected;
};

TEST(DetectCompression, ReadsOnlyTheFirstTwoBytes) {
    const std::vector<DetectionCase> cases = {
        {"gzip", Bytes({0x1F, 0x8B, 0x08}), Compression::Gzip},
        {"zlib fastest", Bytes({0x78, 0x01}), Compression::Zlib},
        {"zlib default", Bytes({0x78, 0x9C, 0x00}), Compression::Zlib},
        {"zlib best", Bytes({0x78, 0xDA}), Compression::Zlib},
        {"zlib header of levels 2 to 5", Bytes({0x78, 0x5E}), Compression::None},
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

TEST(Decode, ZlibStreamWithAnUndetectedHeaderPassesThrough) {
    const std::vector<std::byte> stream = ZlibStream(fixture::AsBytes("level three"), 3);
    ASSERT_EQ(stream[1], std::byte{0x5E});
    const ReadResult result = Decode(stream);
    EXPECT_EQ(result.error, ReadError::None);
    EXPECT_EQ(result.compression, Compression::None);
    EXPECT_EQ(result.bytes, stream);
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
    badChecksum[badChecksum.size() - 6] ^= std::byte{0x55};  // inside the CRC-32 of the trailer
    std::vector<std::byte> badMethod = member;
    badMethod[2] = std::byte{0x07};  // gzip knows only method 8, deflate
    const std::vector<std::byte> secondMember = Concatenated(member, member);

    struct Case {
        std::string name;
        std::vector<std::byte> stored;
        ReadError expected;
    };
    const std::vector<Case> cases = {
        {"text after a member", Concatenated(member, fixture::AsBytes("junk")), ReadError::CorruptStream},
        {"zero padding after a member", Concatenated(member, std::vector<std::byte>(16)), ReadError::CorruptStream},
        {"text after a zlib stream", Concatenated(zlib, fixture::AsBytes("junk")), ReadError::CorruptStream},
        {"wrong checksum", badChecksum, ReadError::CorruptStream},
        {"unknown method", badMethod, ReadError::CorruptStream},
        {"magic only", Bytes({0x1F, 0x8B}), ReadError::TruncatedStream},
        {"cut inside the data", {member.begin(), member.begin() + member.size() / 2}, ReadError::TruncatedStream},
        {"cut inside the trailer", {member.begin(), member.end() - 3}, ReadError::TruncatedStream},
        {"zlib cut short", {zlib.begin(), zlib.end() - 1}, ReadError::TruncatedStream},
        {"second member cut short", {secondMember.begin(), secondMember.end() - 10}, ReadError::TruncatedStream},
    };
    for (const Case& c : cases) {
        const ReadResult result = Decode(c.stored);
        EXPECT_EQ(result.error, c.expected) << c.name << ": " << ReadErrorName(result.error);
        EXPECT_TRUE(result.bytes.empty()) << c.name;
    }
}

TEST(Decode, ContentManyTimesLargerThanItsStreamRoundTrips) {
    // Thousands of times smaller compressed: the output has to grow well past its first guess.
    const std::vector<std::byte> repetitive = compressed_file_test::RepetitiveBytes(24 << 20);
    // Deflate cannot shrink this, so the member spans several output blocks.
    const std::vector<std::byte> random = compressed_file_test::RandomBytes(5 << 20, 7);
    for (const std::vector<std::byte>* content : {&repetitive, &random}) {
        const std::vector<std::byte> compressed = GzipCompress(*content);
        ASSERT_FALSE(compressed.empty());
        const ReadResult result = Decode(compressed);
        EXPECT_EQ(result.error, ReadError::None);
        EXPECT_TRUE(result.bytes == *content) << "content of " << content->size() << " bytes differs";
    }
}

}  // namespace
}  // namespace compressed_file
