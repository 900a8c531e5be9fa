// Telling GLB from JSON text, and reading the GLB container.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gltf/parser.h"
#include "parse_text.h"
#include "support/gltf_fixture.h"

namespace {

using Gltf::ParseError;
using gltf_test::ParseText;

// Checks how the parser tells JSON text from a GLB by the first bytes, and then how it walks the
// container's header and chunks. The container tests start from one valid GLB, damage or extend it
// at known offsets, and parse it again. The rest follow the binary chunk into buffer 0: when it
// supplies the bytes, when it is too short, empty or absent, and when a uri takes its place.
constexpr const char* kMinimal = R"({"asset":{"version":"2.0"}})";

// One input with the error its first bytes, or the parse that follows them, should lead to.
struct DetectionCase {
    const char* name;
    std::string input;
    ParseError expected;
};

// The opening brace has to fall within the first four bytes. After three spaces, or a three-byte
// byte-order mark, it is the fourth byte and the text is read as JSON; after four spaces it is the
// fifth and the content is unknown. With "ab" in front it is the third, so the input is taken for
// JSON and fails later, as InvalidJson. The bare magic gives InvalidFileData, not InvalidGlb.
TEST(ContentDetection, DecidesByTheFirstBytes) {
    const std::vector<DetectionCase> cases = {
        {"empty input", "", ParseError::InvalidFileData},
        {"plain JSON", kMinimal, ParseError::None},
        {"byte-order mark", std::string("\xEF\xBB\xBF") + kMinimal, ParseError::None},
        {"three spaces", std::string("   ") + kMinimal, ParseError::None},
        {"four spaces", std::string("    ") + kMinimal, ParseError::InvalidFileData},
        {"garbage", "not a gltf file", ParseError::InvalidFileData},
        {"magic alone", "glTF", ParseError::InvalidFileData},
        {"brace inside garbage", std::string("ab") + kMinimal, ParseError::InvalidJson},
        {"array root", R"([{"asset":{"version":"2.0"}}])", ParseError::InvalidJson},
    };
    for (const DetectionCase& c : cases) {
        EXPECT_EQ(ParseText(c.input).error, c.expected) << c.name;
    }
}

TEST(ContentDetection, GlbMagicWinsOverBraces) {
    // The JSON chunk inside a GLB is full of braces, so finding the accessor shows that the magic
    // was honoured and the chunk was read, not the whole file taken as text.
    fixture::GltfBuilder builder;
    builder.AddFloatAccessor({1, 2, 3}, "SCALAR");
    const Gltf::ParseResult result = Gltf::Parse(builder.Glb());
    ASSERT_EQ(result.error, ParseError::None);
    ASSERT_EQ(result.asset.accessors.size(), 1u);
}

// Offsets in a container built by AssembleGlb.
constexpr std::size_t kVersionOffset = 4;
// Counts the whole container, its own 12-byte header included.
constexpr std::size_t kTotalLengthOffset = 8;
// The first chunk's header is this length and the type after it, so the JSON itself starts at byte
// 20.
constexpr std::size_t kJsonLengthOffset = 12;
constexpr std::size_t kJsonTypeOffset = 16;

// The binary chunk's position depends on how long the JSON is, so it travels with the bytes for
// the damage functions to use.
struct Container {
    std::vector<std::byte> bytes;
    std::size_t binaryHeader = 0;  // offset of the binary chunk's length field
};

// A GLB whose buffer 0 is its 8-byte binary chunk.
Container ValidGlb(std::size_t byteLength = 8, std::size_t chunkLength = 8) {
    // The two sizes are separate so that a test can make the declared length and the chunk
    // disagree.
    const std::string json = gltf_test::WithAsset(R"("buffers":[{"byteLength":)" + std::to_string(byteLength) + "}]");
    // A non-zero fill, so that bytes read from the wrong place or left at zero do not pass for
    // buffer content.
    const std::vector<std::byte> binary(chunkLength, std::byte{0x5A});
    Container container{fixture::AssembleGlb(json, std::span<const std::byte>(binary)), 0};
    // The binary chunk follows 20 bytes of headers and the JSON rounded up to a multiple of 4.
    // With the default sizes the JSON is 56 characters, so the chunk header is at 76, its data at
    // 84, and the file ends at 92.
    container.binaryHeader = 20 + (json.size() + 3) / 4 * 4;
    return container;
}

struct ContainerCase {
    const char* name;
    // Edits the container in place; it can rely on the layout ValidGlb gives.
    std::function<void(Container&)> damage;
    ParseError expected;
};

TEST(GlbContainer, RejectsBrokenHeadersAndChunks) {
    // The two wrapping rows hold lengths that would look fine if the end were added up in 32 bits:
    // 20 + 0xFFFFFFFC comes to 16 and 84 + 0xFFFFFFF8 to 76, both inside the 92-byte file. A total
    // length of 19 is one short of the 12-byte header plus an 8-byte chunk header.
    const std::vector<ContainerCase> cases = {
        {"version 1", [](Container& c) { fixture::SetU32(c.bytes, kVersionOffset, 1); }, ParseError::InvalidGlb},
        {"total length past the file",
         [](Container& c) { fixture::SetU32(c.bytes, kTotalLengthOffset, static_cast<std::uint32_t>(c.bytes.size() + 1)); },
         ParseError::InvalidGlb},
        {"total length below one chunk header", [](Container& c) { fixture::SetU32(c.bytes, kTotalLengthOffset, 19); },
         ParseError::InvalidGlb},
        {"total length at the 32-bit limit", [](Container& c) { fixture::SetU32(c.bytes, kTotalLengthOffset, 0xFFFFFFFFu); },
         ParseError::InvalidGlb},
        {"JSON chunk past the end",
         [](Container& c) { fixture::SetU32(c.bytes, kJsonLengthOffset, static_cast<std::uint32_t>(c.bytes.size())); },
         ParseError::InvalidGlb},
        {"JSON chunk length that would wrap", [](Container& c) { fixture::SetU32(c.bytes, kJsonLengthOffset, 0xFFFFFFFCu); },
         ParseError::InvalidGlb},
        {"first chunk binary", [](Container& c) { fixture::SetU32(c.bytes, kJsonTypeOffset, 0x004E4942); },
         ParseError::InvalidGlb},
        {"binary chunk past the end", [](Container& c) { fixture::SetU32(c.bytes, c.binaryHeader, 12); },
         ParseError::InvalidGlb},
        {"binary chunk length that would wrap", [](Container& c) { fixture::SetU32(c.bytes, c.binaryHeader, 0xFFFFFFF8u); },
         ParseError::InvalidGlb},
        {"partial chunk header at the end",
         [](Container& c) {
             // Grow first, then store the new size: the four extra bytes must lie inside the
             // declared length, where they are half a chunk header. Left outside it they would be
             // ignored.
             c.bytes.resize(c.bytes.size() + 4);
             fixture::SetU32(c.bytes, kTotalLengthOffset, static_cast<std::uint32_t>(c.bytes.size()));
         },
         ParseError::InvalidGlb},
    };
    for (const ContainerCase& c : cases) {
        // Built afresh for each row, so damage does not add up, and parsed once unharmed, so that
        // a refusal afterwards comes from the damage.
        Container container = ValidGlb();
        ASSERT_EQ(Gltf::Parse(container.bytes).error, ParseError::None) << "baseline for " << c.name;
        c.damage(container);
        EXPECT_EQ(Gltf::Parse(container.bytes).error, c.expected) << c.name;
    }
}

// Six declared bytes in an eight-byte chunk: the buffer ends where its byteLength says, not where
// the chunk does.
TEST(GlbContainer, BinaryChunkBecomesBufferZeroInPlace) {
    const Container container = ValidGlb(6, 8);
    const Gltf::ParseResult result = Gltf::Parse(container.bytes);
    ASSERT_EQ(result.error, ParseError::None);
    ASSERT_EQ(result.asset.buffers.size(), 1u);
    // The buffer holds a range into the file and not a copy, so it is of use only along with the
    // asset's sourceBytes.
    const auto* range = std::get_if<Gltf::SourceRange>(&result.asset.buffers[0].data);
    ASSERT_NE(range, nullptr);
    // The 8 steps over the chunk's length and type fields.
    EXPECT_EQ(range->offset, container.binaryHeader + 8);
    EXPECT_EQ(range->length, 6u) << "the chunk's padding is not part of the buffer";
    // The whole file is kept, headers too, because the range counts from the start of the file.
    EXPECT_EQ(result.asset.sourceBytes, container.bytes);
    const auto bytes = Gltf::BufferBytes(result.asset, 0);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::vector<std::byte>(bytes->begin(), bytes->end()), std::vector<std::byte>(6, std::byte{0x5A}));
}

TEST(GlbContainer, BinaryChunkShorterThanBufferIsRejected) {
    // The same shortfall in a data URI is InvalidGltf; here the container is held at fault.
    EXPECT_EQ(Gltf::Parse(ValidGlb(12, 8).bytes).error, ParseError::InvalidGlb);
}

TEST(GlbContainer, EmptyBinaryChunkGivesAnEmptyBuffer) {
    const Container container = ValidGlb(0, 0);
    const Gltf::ParseResult result = Gltf::Parse(container.bytes);
    ASSERT_EQ(result.error, ParseError::None);
    // The result is optional, and a buffer with zero bytes is not the same as a buffer whose bytes
    // are missing.
    const auto bytes = Gltf::BufferBytes(result.asset, 0);
    ASSERT_TRUE(bytes) << "a zero-length chunk still gives buffer 0 its (empty) bytes";
    EXPECT_TRUE(bytes->empty());
}

TEST(GlbContainer, SkipsUnknownChunksAndBytesPastTheTotalLength) {
    Container container = ValidGlb();
    // An unknown chunk of four bytes after the binary chunk, inside the total length.
    for (const std::uint32_t word : {4u, 0x54584554u, 0u}) {
        // Appends one 32-bit word at a time: a length of 4, a type that is neither JSON nor
        // binary, and four bytes of data, taking the file from 92 to 104 bytes.
        container.bytes.resize(container.bytes.size() + 4);
        fixture::SetU32(container.bytes, container.bytes.size() - 4, word);
    }
    // Has to come after the new chunk and before the stray bytes, so that the length covers the
    // first and leaves out the second.
    fixture::SetU32(container.bytes, kTotalLengthOffset, static_cast<std::uint32_t>(container.bytes.size()));
    // Bytes after the declared total length are not part of the container.
    container.bytes.resize(container.bytes.size() + 5, std::byte{0xFF});
    const Gltf::ParseResult result = Gltf::Parse(container.bytes);
    ASSERT_EQ(result.error, ParseError::None);
    EXPECT_TRUE(Gltf::BufferBytes(result.asset, 0));
}

TEST(GlbContainer, BufferWithUriIgnoresTheBinaryChunk) {
    const std::string json = gltf_test::WithAsset(R"("buffers":[{"byteLength":8,"uri":"other.bin"}])");
    const std::vector<std::byte> binary(8, std::byte{1});
    const Gltf::ParseResult result = Gltf::Parse(fixture::AssembleGlb(json, std::span<const std::byte>(binary)));
    ASSERT_EQ(result.error, ParseError::None);
    // With a uri the buffer refers to another file, so it has no bytes here even though the chunk
    // has the right size.
    EXPECT_FALSE(Gltf::BufferBytes(result.asset, 0));
    EXPECT_TRUE(result.asset.sourceBytes.empty()) << "the file is not kept when nothing refers to it";
}

TEST(GlbContainer, NoBinaryChunkLeavesBufferWithoutBytes) {
    const Gltf::ParseResult result = Gltf::Parse(fixture::AssembleGlb(gltf_test::WithAsset(R"("buffers":[{"byteLength":4}])")));
    // A buffer with neither uri nor chunk still parses, so code that uses a buffer has to be ready
    // for one without bytes.
    ASSERT_EQ(result.error, ParseError::None);
    EXPECT_FALSE(Gltf::BufferBytes(result.asset, 0));
}

}  // namespace
