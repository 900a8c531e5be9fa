/*
 * Checks how long a GLB container gets and how its bytes are laid out. The length is computed
 * first and refused when it cannot fit the header's 32-bit field; the assembly tests then hand it
 * to the assembler, which has to fill exactly that many bytes. They read the fields back by
 * offset, so a misplaced chunk shows up as a wrong length, type or padding byte.
 */
#include "gltf/glb_container.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "written_glb.h"

namespace {

using writer_test::ReadU32;

constexpr std::uint64_t k4GiB = std::uint64_t{1} << 32;

// An absent binary means no second chunk at all, while a binary of length 0 still costs its 8-byte
// chunk header. An absent total means the lengths are refused.
struct LengthCase {
    std::size_t json;
    std::optional<std::size_t> binary;
    std::optional<std::uint32_t> total;
};

// The sum is 12 header bytes, 8 of chunk header and the padded JSON, then 8 more and the padded
// binary if there is one: JSON 2 and binary 7 give 20 + 4 + 8 + 8 = 40. Lengths near kMax must not
// wrap to a small sum: rounding kMax - 2 up to a multiple of four would give 0.
TEST(GlbTotalLength, PadsChunksAndRefusesLengthsPastThe32BitField) {
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    const LengthCase cases[] = {
        {0, std::nullopt, 20},
        {1, std::nullopt, 24},
        {4, std::nullopt, 24},
        {5, 0, 36},
        {2, 7, 40},
        // The largest total is 2^32 - 4: every chunk is padded to a multiple of four.
        {4, static_cast<std::size_t>(k4GiB - 36), static_cast<std::uint32_t>(k4GiB - 4)},
        {4, static_cast<std::size_t>(k4GiB - 37), static_cast<std::uint32_t>(k4GiB - 4)},
        {4, static_cast<std::size_t>(k4GiB - 35), std::nullopt},
        {static_cast<std::size_t>(k4GiB - 24), std::nullopt, static_cast<std::uint32_t>(k4GiB - 4)},
        {static_cast<std::size_t>(k4GiB - 23), std::nullopt, std::nullopt},
        {static_cast<std::size_t>(k4GiB - 24), 0, std::nullopt},
        {kMax, std::nullopt, std::nullopt},
        {4, kMax, std::nullopt},
        {kMax - 2, kMax - 2, std::nullopt},
    };
    for (const LengthCase& c : cases) {
        EXPECT_EQ(Gltf::GlbTotalLength(c.json, c.binary), c.total)
            << "json " << c.json << ", binary " << (c.binary ? std::to_string(*c.binary) : "none");
    }
}

TEST(AssembleGlb, PadsJsonWithSpacesAndBinaryWithZeros) {
    for (std::size_t jsonLength = 1; jsonLength <= 4; ++jsonLength) {
        for (std::size_t binaryLength = 0; binaryLength <= 5; ++binaryLength) {
            SCOPED_TRACE("json " + std::to_string(jsonLength) + ", binary " + std::to_string(binaryLength));
            const std::string json(jsonLength, '{');
            const std::vector<std::byte> binary(binaryLength, std::byte{0xAB});
            const std::optional<std::uint32_t> total = Gltf::GlbTotalLength(json.size(), binary.size());
            ASSERT_TRUE(total);
            const std::vector<std::byte> glb = Gltf::AssembleGlb(json, std::span<const std::byte>(binary), *total);

            ASSERT_EQ(glb.size(), *total);
            EXPECT_EQ(glb.size() % 4, 0u);
            EXPECT_EQ(ReadU32(glb, 0), 0x46546C67u);
            EXPECT_EQ(ReadU32(glb, 4), 2u);
            EXPECT_EQ(ReadU32(glb, 8), *total);

            const std::uint32_t jsonChunk = ReadU32(glb, 12);
            EXPECT_EQ(jsonChunk % 4, 0u);
            // The outer remainder turns a padding of 4 into 0 when the length is already aligned:
            // length 3 gives 1, length 4 gives 0.
            EXPECT_EQ(jsonChunk - jsonLength, (4 - jsonLength % 4) % 4);
            EXPECT_EQ(ReadU32(glb, 16), 0x4E4F534Au);
            for (std::size_t i = 0; i < jsonChunk; ++i) {
                EXPECT_EQ(glb[20 + i], i < jsonLength ? std::byte{'{'} : std::byte{' '}) << "at " << i;
            }

            // The second chunk starts after the padded JSON, not after its text.
            const std::size_t binaryHeader = 20 + jsonChunk;
            const std::uint32_t binaryChunk = ReadU32(glb, binaryHeader);
            EXPECT_EQ(binaryChunk % 4, 0u);
            EXPECT_EQ(binaryChunk - binaryLength, (4 - binaryLength % 4) % 4);
            EXPECT_EQ(ReadU32(glb, binaryHeader + 4), 0x004E4942u);
            for (std::size_t i = 0; i < binaryChunk; ++i) {
                EXPECT_EQ(glb[binaryHeader + 8 + i], i < binaryLength ? std::byte{0xAB} : std::byte{0}) << "at " << i;
            }
            EXPECT_EQ(binaryHeader + 8 + binaryChunk, glb.size());
        }
    }
}

// The 7 characters pad to 8, so the total is 20 + 8 = 28 and byte 27 is the single padding space.
TEST(AssembleGlb, WithoutBinaryDataEndsAfterTheJsonChunk) {
    const std::string json = R"({"a":1})";
    const std::optional<std::uint32_t> total = Gltf::GlbTotalLength(json.size(), std::nullopt);
    ASSERT_TRUE(total);
    const std::vector<std::byte> glb = Gltf::AssembleGlb(json, std::nullopt, *total);
    ASSERT_EQ(glb.size(), 28u);
    EXPECT_EQ(ReadU32(glb, 8), 28u);
    EXPECT_EQ(ReadU32(glb, 12), 8u);
    EXPECT_EQ(glb[27], std::byte{' '});
}

}  // namespace
