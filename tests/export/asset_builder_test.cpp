/*
 * Checks how key arrays become glTF accessors: identical bytes are stored once per pool, and a
 * final merge packs the arrays into a single buffer. The tests fill a fresh AssetBuilder, mostly
 * through AddFloats, then compare the returned accessor indices and read the stored floats back
 * with the exporttest helpers. Until MergeBuffers runs, each distinct array has an accessor, a
 * view and a buffer of its own, so the three lists grow in step; afterwards the accessors point
 * into one shared view at their byte offsets. The hash test works below AddAccessor and calls
 * FindSharedBuffer on a buffer it stages by hand.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <variant>

#include "export/export_support.h"
#include "serialization/export/asset_builder.h"
#include "serialization/export/byte_hash.h"

namespace {

using Gltf::AccessorType;
using Serialization::AddAccessor;
using Serialization::AssetBuilder;
using Serialization::ElementsOf;
using Serialization::FieldOf;
using Serialization::ReusePool;

// The one bound goes in as both minimum and maximum, so a caller can tag an accessor with a number
// and later see which call made it. The values must hold whole elements, because the integer
// division drops a remainder: four floats as Vec4 give a count of 1.
std::size_t AddFloats(AssetBuilder& builder, ReusePool pool, AccessorType type, const std::vector<float>& values,
                      double bound = 0.0) {
    const std::size_t components = Gltf::ComponentCount(type);
    return AddAccessor(builder, bound, bound, type, values.size() / components, pool, ElementsOf(values, components));
}

TEST(AddAccessor, SharesIdenticalBytesOnlyWithinOnePool) {
    // Two NaNs that differ only in their payload bits. A NaN compares unequal even to itself as a
    // float, so sharing the first and keeping the second apart both depend on comparing bytes.
    const float nanA = std::bit_cast<float>(std::uint32_t{0x7fc00001u});
    const float nanB = std::bit_cast<float>(std::uint32_t{0x7fc00002u});
    struct Step {
        const char* what;
        ReusePool pool;
        AccessorType type;
        std::vector<float> values;
        std::size_t accessor;
    };
    // The order of the rows matters, since one builder takes them all: a new array gets the next
    // free index and a repeat gets the index of the earlier row it matches.
    const Step steps[] = {
        {"first array", ReusePool::KeyTimes, AccessorType::Scalar, {0.0f, 0.5f, 1.0f}, 0},
        {"same bytes, same pool", ReusePool::KeyTimes, AccessorType::Scalar, {0.0f, 0.5f, 1.0f}, 0},
        {"same bytes, other pool", ReusePool::MorphWeights, AccessorType::Scalar, {0.0f, 0.5f, 1.0f}, 1},
        {"-0 is not 0", ReusePool::KeyTimes, AccessorType::Scalar, {-0.0f, 0.5f, 1.0f}, 2},
        {"a prefix is not the array", ReusePool::KeyTimes, AccessorType::Scalar, {0.0f, 0.5f}, 3},
        {"a NaN", ReusePool::KeyTimes, AccessorType::Scalar, {nanA}, 4},
        {"the same NaN bits", ReusePool::KeyTimes, AccessorType::Scalar, {nanA}, 4},
        {"other NaN bits", ReusePool::KeyTimes, AccessorType::Scalar, {nanB}, 5},
        {"empty", ReusePool::KeyTimes, AccessorType::Scalar, {}, 6},
        {"empty again", ReusePool::KeyTimes, AccessorType::Scalar, {}, 6},
        {"empty, other pool", ReusePool::MorphWeights, AccessorType::Scalar, {}, 7},
        {"quaternion", ReusePool::RotationValues, AccessorType::Vec4, {0.0f, 0.5f, 1.0f, 2.0f}, 8},
        {"same bytes as scalars", ReusePool::RotationValues, AccessorType::Scalar, {0.0f, 0.5f, 1.0f, 2.0f}, 8},
        {"translation", ReusePool::TranslationValues, AccessorType::Vec3, {0.0f, 0.5f, 1.0f}, 9},
    };
    AssetBuilder builder;
    std::size_t distinct = 0;
    for (std::size_t step = 0; step < std::size(steps); ++step) {
        const Step& s = steps[step];
        // The row number serves as the bound, which records in the accessor the row that created
        // it.
        EXPECT_EQ(AddFloats(builder, s.pool, s.type, s.values, static_cast<double>(step)), s.accessor) << s.what;
        // The highest index so far plus one is the number of arrays stored, so a row that shares
        // must leave all three lists as they were. After the first two rows it is still 1, and the
        // third raises it to 2.
        distinct = std::max(distinct, s.accessor + 1);
        EXPECT_EQ(builder.asset.accessors.size(), distinct) << s.what;
        EXPECT_EQ(builder.asset.bufferViews.size(), distinct) << s.what;
        EXPECT_EQ(builder.asset.buffers.size(), distinct) << s.what;
    }
    // A shared accessor keeps what the call that made it gave: type, count and bounds.
    const Gltf::Accessor& quaternion = builder.asset.accessors[8];
    // Row 11 made accessor 8 and row 12 only reused it. The later request for four scalars with
    // bound 12 therefore leaves no trace: the count stays at one Vec4 and the bounds stay at 11.
    EXPECT_EQ(quaternion.type, AccessorType::Vec4);
    EXPECT_EQ(quaternion.count, 1u);
    EXPECT_EQ(quaternion.min, std::vector<double>{11.0});
    EXPECT_EQ(quaternion.max, std::vector<double>{11.0});
    EXPECT_EQ(quaternion.componentType, Gltf::ComponentType::Float);
    EXPECT_FALSE(quaternion.normalized);
    EXPECT_FALSE(quaternion.sparse);
}

// Time and value sit side by side in each key, so neither array can be copied as one block; each
// has to be picked out key by key.
TEST(AddAccessor, GathersOneFieldOfEveryKey) {
    const std::vector<Keyframe::RotationKey> keys = {{0.25f, {1.0f, 2.0f, 3.0f, 4.0f}}, {0.75f, {5.0f, 6.0f, 7.0f, 8.0f}}};
    AssetBuilder builder;
    const std::size_t times =
        AddAccessor(builder, 0.25, 0.75, AccessorType::Scalar, keys.size(), ReusePool::KeyTimes, FieldOf(keys, &Keyframe::RotationKey::time));
    const std::size_t values = AddAccessor(builder, 0.0, 0.0, AccessorType::Vec4, keys.size(), ReusePool::RotationValues,
                                           FieldOf(keys, &Keyframe::RotationKey::value));
    EXPECT_EQ(exporttest::AccessorFloats(builder, times), (std::vector<float>{0.25f, 0.75f}));
    EXPECT_EQ(exporttest::AccessorFloats(builder, values),
              (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}));
    // The gathered times are the same bytes as the same floats added from a plain list.
    EXPECT_EQ(AddFloats(builder, ReusePool::KeyTimes, AccessorType::Scalar, {0.25f, 0.75f}), times);
}

// Arrays are found by the hash of their bytes: a different array under the same hash stays apart.
TEST(FindSharedBuffer, AHashMatchAloneDoesNotShare) {
    AssetBuilder builder;
    // Both arrays are eight bytes long and differ only in the second float, so neither the length
    // nor the first value tells them apart.
    const std::vector<float> first = {1.0f, 2.0f};
    ASSERT_EQ(AddFloats(builder, ReusePool::KeyTimes, AccessorType::Scalar, first), 0u);
    const std::uint64_t firstHash = Serialization::HashBytes(exporttest::AccessorBytes(builder, 0));

    // A second array appended the way AddAccessor stages it, presented under the first one's hash.
    const std::vector<std::byte> other = exporttest::FloatBytes({1.0f, 3.0f});
    Gltf::Asset& asset = builder.asset;
    // Taken before the insert, while the size still marks where the new bytes will start.
    const std::size_t offset = builder.arrays.size();
    builder.arrays.insert(builder.arrays.end(), other.begin(), other.end());
    Gltf::Buffer staged;
    staged.data = Gltf::SourceRange{offset, other.size()};
    asset.buffers.push_back(staged);
    // Passing the first array's hash forces a collision. The answer must be the staged buffer's
    // own index, 1, and not 0, and the staged buffer must stay in the list.
    EXPECT_EQ(Serialization::FindSharedBuffer(builder, ReusePool::KeyTimes, firstHash), 1u);
    EXPECT_EQ(asset.buffers.size(), 2u);
}

TEST(MergeBuffers, PacksEveryArrayBackToBackBehindOneView) {
    AssetBuilder builder;
    // The arrays take 12, 32, 0 and 12 bytes, 56 in all. The empty one sits in the middle to show
    // that it adds nothing and does not disturb the offset of its successor.
    const std::vector<std::vector<float>> arrays = {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 11.0f}, {}, {12.0f, 13.0f, 14.0f}};
    const AccessorType types[] = {AccessorType::Scalar, AccessorType::Vec4, AccessorType::Scalar, AccessorType::Vec3};
    const ReusePool pools[] = {ReusePool::KeyTimes, ReusePool::RotationValues, ReusePool::KeyTimes, ReusePool::TranslationValues};
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        ASSERT_EQ(AddFloats(builder, pools[i], types[i], arrays[i]), i);
    }
    // A repeat before the merge, which must not add another 12 bytes to the total.
    ASSERT_EQ(AddFloats(builder, ReusePool::KeyTimes, AccessorType::Scalar, arrays[0]), 0u);
    Serialization::MergeBuffers(builder);

    const Gltf::Asset& asset = builder.asset;
    ASSERT_EQ(asset.buffers.size(), 1u);
    ASSERT_EQ(asset.bufferViews.size(), 1u);
    // The merged buffer owns its bytes as a vector, where a staged one only names a range of the
    // builder's arrays.
    const auto* merged = std::get_if<std::vector<std::byte>>(&asset.buffers[0].data);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->size(), 56u);
    EXPECT_EQ(asset.buffers[0].byteLength, 56u);
    const Gltf::BufferView& view = asset.bufferViews[0];
    EXPECT_EQ(view.bufferIndex, 0u);
    EXPECT_EQ(view.byteOffset, 0u);
    EXPECT_EQ(view.byteLength, 56u);
    EXPECT_FALSE(view.byteStride);
    EXPECT_FALSE(view.target);

    // Running sums of the sizes: 0, 12, then 12 + 32 = 44. The empty third array ends where it
    // starts, so the fourth has the same offset.
    const std::size_t offsets[] = {0, 12, 44, 44};
    ASSERT_EQ(asset.accessors.size(), arrays.size());
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        EXPECT_EQ(asset.accessors[i].bufferViewIndex, 0u);
        EXPECT_EQ(asset.accessors[i].byteOffset, offsets[i]) << i;
        // Reads through the asset alone, so the floats must be reachable without the builder's own
        // storage.
        EXPECT_EQ(exporttest::AccessorFloats(asset, i), arrays[i]) << i;
    }
}

// Even with nothing to pack, the merge creates the buffer and the view, both of length zero.
TEST(MergeBuffers, WithoutArraysLeavesOneEmptyBufferAndView) {
    AssetBuilder builder;
    Serialization::MergeBuffers(builder);
    ASSERT_EQ(builder.asset.buffers.size(), 1u);
    ASSERT_EQ(builder.asset.bufferViews.size(), 1u);
    EXPECT_EQ(builder.asset.buffers[0].byteLength, 0u);
    EXPECT_TRUE(std::holds_alternative<std::vector<std::byte>>(builder.asset.buffers[0].data));
    EXPECT_EQ(builder.asset.bufferViews[0].byteLength, 0u);
    EXPECT_TRUE(builder.asset.accessors.empty());
}

}  // namespace
