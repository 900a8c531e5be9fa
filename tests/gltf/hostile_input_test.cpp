// Damaged and hostile inputs: the parser returns an error or a model, and every accessor it accepts
// lies inside its bytes, checked against an independent computation of its extent (and, in the
// sanitizer build, by every read).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gltf/parser.h"
#include "parse_text.h"
#include "read_all_accessors.h"
#include "support/gltf_fixture.h"

namespace {

using Gltf::ParseError;

// A little of everything the parser reads, a sparse accessor among it.
fixture::GltfBuilder RichDocument() {
    fixture::GltfBuilder builder;
    const std::size_t mesh = builder.AddMesh("face", {"a", "b"});
    builder.AddNode({.name = "root", .matrix = std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}});
    builder.AddNode({.name = "head", .originalName = "Head", .mesh = mesh});
    const std::size_t animation = builder.AddAnimation("clip");
    builder.AddChannel(animation, 0, "translation", {0, 0.5f, 1}, {0, 0, 0, 1, 1, 1, 2, 2, 2});
    builder.AddChannel(animation, 1, "weights", {0, 1}, {0, 1, 1, 0});
    const std::size_t indices = builder.AddBufferView(fixture::ToBytes<std::uint16_t>({0, 2}));
    const std::size_t values = builder.AddBufferView(fixture::ToBytes<float>({5, 6}));
    const std::size_t sparse = builder.AddAccessor({.componentType = 5126, .type = "SCALAR", .count = 3});
    builder.AddSparse(sparse, {.count = 2, .indexView = indices, .indexComponentType = 5123, .valueView = values});
    return builder;
}

void ParseAndRead(std::vector<std::byte> bytes) {
    const Gltf::ParseResult result = Gltf::Parse(std::move(bytes));
    if (result.error == ParseError::None) {
        gltf_test::ReadSampleElements(result.asset);
    }
}

TEST(HostileInput, BaselineParsesAndReads) {
    const fixture::GltfBuilder builder = RichDocument();
    for (const auto container : {fixture::Container::Json, fixture::Container::Glb}) {
        const Gltf::ParseResult result = Gltf::Parse(builder.Bytes(container));
        ASSERT_EQ(result.error, ParseError::None);
        EXPECT_EQ(gltf_test::ReadSampleElements(result.asset), result.asset.accessors.size());
    }
}

TEST(HostileInput, EveryTruncationOfAGlb) {
    const std::vector<std::byte> glb = RichDocument().Glb();
    for (std::size_t length = 0; length < glb.size(); ++length) {
        ParseAndRead(std::vector<std::byte>(glb.begin(), glb.begin() + static_cast<std::ptrdiff_t>(length)));
    }
}

TEST(HostileInput, EveryByteOfAGlbOverwritten) {
    const std::vector<std::byte> glb = RichDocument().Glb();
    for (std::size_t position = 0; position < glb.size(); ++position) {
        for (const std::byte value : {std::byte{0x00}, std::byte{0x7F}, std::byte{0xFF}}) {
            std::vector<std::byte> damaged = glb;
            damaged[position] = value;
            ParseAndRead(std::move(damaged));
        }
    }
}

// Every number in the JSON replaced by values that overflow lengths and offsets when added or
// multiplied: the parse either fails or gives accessors that still read inside their bytes.
TEST(HostileInput, AbsurdNumbersInEveryPosition) {
    const fixture::GltfBuilder builder = RichDocument();
    const std::vector<std::byte> binary(builder.BinaryData().begin(), builder.BinaryData().end());
    const std::string json = builder.JsonText(fixture::BufferStorage::External);
    for (const char* replacement : {"4294967295", "18446744073709551615", "9223372036854775807", "1e300", "-1", "0"}) {
        for (std::size_t position = 0; position < json.size(); ++position) {
            if (json[position] < '0' || json[position] > '9' || (position > 0 && json[position - 1] >= '0' && json[position - 1] <= '9')) {
                continue;
            }
            std::size_t end = position;
            while (end < json.size() && ((json[end] >= '0' && json[end] <= '9') || json[end] == '.')) {
                ++end;
            }
            std::string damaged = json;
            damaged.replace(position, end - position, replacement);
            // Buffer 0 as the GLB binary chunk, so accessors have bytes to reach past.
            const std::string::size_type uri = damaged.find(R"(,"uri":"fixture.bin")");
            if (uri != std::string::npos) {
                damaged.erase(uri, std::string(R"(,"uri":"fixture.bin")").size());
            }
            ParseAndRead(fixture::AssembleGlb(damaged, std::span<const std::byte>(binary)));
        }
    }
}

}  // namespace
