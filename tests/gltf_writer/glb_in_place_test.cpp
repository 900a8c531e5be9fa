/*
 * Checks the two ways of writing a GLB that reuse the binary data's own storage, by comparing each
 * with its copying counterpart. The expected bytes come from data the in-place call cannot touch,
 * or are taken before the buffer is given up. The tests also pin down ownership: which buffers are
 * emptied by a write, and that a refused write empties none.
 */
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "gltf/glb_container.h"
#include "gltf/glb_writer.h"
#include "support/bytes.h"

namespace {

std::vector<std::byte> Pattern(std::size_t length) {
    std::vector<std::byte> bytes(length);
    for (std::size_t i = 0; i < length; ++i) {
        // As 37 is odd, 256 consecutive bytes all differ (11, 48, 85 and so on), so data moved to
        // a wrong offset does not compare equal by chance.
        bytes[i] = static_cast<std::byte>(i * 37 + 11);
    }
    return bytes;
}

// Built inside the binary data's own vector, the container must be byte for byte the copying
// assembly's, for every padding of both chunks, and stay in place when the vector has room.
TEST(AssembleGlbAroundBinary, MatchesTheCopyingAssemblyInPlace) {
    for (std::size_t jsonLength = 0; jsonLength <= 4; ++jsonLength) {
        // The data moves up by 28 to 32 bytes, the headers plus the padded JSON. Up to 5 bytes
        // land clear of their old place, but 1001 overlap it, where a plain front-to-back copy
        // would overwrite bytes not yet moved.
        for (const std::size_t binaryLength : {0u, 1u, 2u, 3u, 4u, 5u, 1001u}) {
            SCOPED_TRACE("json " + std::to_string(jsonLength) + ", binary " + std::to_string(binaryLength));
            const std::string json(jsonLength, ' ');
            const std::vector<std::byte> data = Pattern(binaryLength);
            const std::optional<std::uint32_t> total = Gltf::GlbTotalLength(json.size(), data.size());
            ASSERT_TRUE(total);

            std::vector<std::byte> glb;
            // Reserving the full total before the data goes in is what lets the vector grow
            // without reallocating; otherwise the storage pointer compared below could change.
            glb.reserve(*total);
            glb.assign(data.begin(), data.end());
            const std::byte* const storage = glb.data();
            Gltf::AssembleGlbAroundBinary(json, glb, *total);
            EXPECT_EQ(glb, Gltf::AssembleGlb(json, std::span<const std::byte>(data), *total));
            EXPECT_EQ(glb.data(), storage);
        }
    }
}

Gltf::Asset OneBufferAsset(Gltf::Buffer buffer) {
    Gltf::Asset asset;
    asset.buffers.push_back(std::move(buffer));
    Gltf::BufferView& view = asset.bufferViews.emplace_back();
    view.byteLength = asset.buffers[0].byteLength;
    asset.nodes.emplace_back().name = "Hips";
    return asset;
}

Gltf::Buffer OwnedBuffer(std::vector<std::byte> bytes) {
    Gltf::Buffer buffer;
    // The length is taken before the move, after which the vector's size can no longer be relied
    // on.
    buffer.byteLength = bytes.size();
    buffer.data = std::move(bytes);
    return buffer;
}

TEST(WriteGlbConsumingBuffer, WritesTheSameBytesAndGivesUpOnlyAnOwnedBuffer) {
    Gltf::Asset owned = OneBufferAsset(OwnedBuffer(Pattern(10)));
    // The copying write has to come first, because the consuming one leaves the buffer empty.
    const Gltf::WriteResult expected = Gltf::WriteGlb(owned, "Clipwright");
    ASSERT_EQ(expected.error, Gltf::WriteError::None);
    const Gltf::WriteResult consumed = Gltf::WriteGlbConsumingBuffer(owned, "Clipwright");
    EXPECT_EQ(consumed.error, Gltf::WriteError::None);
    EXPECT_EQ(consumed.bytes, expected.bytes);
    EXPECT_TRUE(std::get<std::vector<std::byte>>(owned.buffers[0].data).empty());

    // Bytes that are a range of the loaded file are not the buffer's to give: they are copied.
    Gltf::Buffer ranged;
    ranged.byteLength = 6;
    // Offset 2 and length 6 end exactly at the last of the 8 source bytes.
    ranged.data = Gltf::SourceRange{2, 6};
    Gltf::Asset loaded = OneBufferAsset(ranged);
    loaded.sourceBytes = fixture::ToByteBuffer(Pattern(8));
    const Gltf::WriteResult fromRange = Gltf::WriteGlbConsumingBuffer(loaded, "Clipwright");
    EXPECT_EQ(fromRange.error, Gltf::WriteError::None);
    EXPECT_EQ(fromRange.bytes, Gltf::WriteGlb(loaded, "Clipwright").bytes);
    EXPECT_EQ(loaded.sourceBytes, Pattern(8));
}

// The buffer may only be taken once nothing can refuse the asset any more. An infinite bound and a
// second buffer are refused for different reasons, and in both cases the first buffer's bytes must
// still be there.
TEST(WriteGlbConsumingBuffer, RefusedAssetKeepsItsBuffer) {
    Gltf::Asset nonFinite = OneBufferAsset(OwnedBuffer(Pattern(8)));
    Gltf::Accessor& accessor = nonFinite.accessors.emplace_back();
    accessor.bufferViewIndex = 0;
    accessor.min = std::vector<double>{0.0};
    accessor.max = std::vector<double>{std::numeric_limits<double>::infinity()};
    EXPECT_EQ(Gltf::WriteGlbConsumingBuffer(nonFinite, "Clipwright").error, Gltf::WriteError::NonFiniteNumber);
    EXPECT_EQ(std::get<std::vector<std::byte>>(nonFinite.buffers[0].data), Pattern(8));

    Gltf::Asset twoBuffers = OneBufferAsset(OwnedBuffer(Pattern(4)));
    twoBuffers.buffers.push_back(OwnedBuffer(Pattern(4)));
    EXPECT_EQ(Gltf::WriteGlbConsumingBuffer(twoBuffers, "Clipwright").error, Gltf::WriteError::TooManyBuffers);
    EXPECT_EQ(std::get<std::vector<std::byte>>(twoBuffers.buffers[0].data), Pattern(4));
}

}  // namespace
