/*
 * Checks that AccessorReader turns the elements of a glTF accessor into floats and refuses layouts
 * that reach outside their data. Two helpers build small readable assets in memory, and the tests
 * then change single fields such as offsets, strides and counts. ReadAll fetches the elements one
 * at a time and again in bulk and demands the same bits, so the value checks that use it cover
 * both ways of reading. Bad layouts have to be caught by Create, while reading past the last
 * element is allowed and gives zeros.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gltf/accessor_reader.h"
#include "support/bytes.h"

namespace {

using Gltf::AccessorReader;
using Gltf::AccessorType;
using Gltf::ComponentType;

// Buffer 0 owns `bytes`; view 0 covers all of it; accessor 0 reads `count` elements from view 0.
Gltf::Asset OneAccessor(std::vector<std::byte> bytes, ComponentType componentType, AccessorType type, std::size_t count,
                        bool normalized = false) {
    Gltf::Asset asset;
    Gltf::Buffer& buffer = asset.buffers.emplace_back();
    // The lengths have to be taken before the bytes are moved into the buffer below.
    buffer.byteLength = bytes.size();
    Gltf::BufferView& view = asset.bufferViews.emplace_back();
    view.byteLength = bytes.size();
    buffer.data = std::move(bytes);
    Gltf::Accessor& accessor = asset.accessors.emplace_back();
    // The view gets no byteStride, so elements are tightly packed unless a test sets one.
    accessor.bufferViewIndex = 0;
    accessor.componentType = componentType;
    accessor.type = type;
    accessor.count = count;
    accessor.normalized = normalized;
    return asset;
}

// Element by element, `components` floats each; the bulk read of the same elements must give the
// same bits.
std::vector<float> ReadAll(const AccessorReader& reader, std::size_t components) {
    std::vector<float> values(reader.Count() * components);
    for (std::size_t i = 0; i < reader.Count(); ++i) {
        reader.Read(i, values.data() + i * components);
    }
    // Filled with 7 so that an element the bulk read skips shows up instead of passing for a zero.
    std::vector<float> bulk(values.size(), 7.0f);
    reader.ReadRange(0, reader.Count(), bulk.data());
    // memcmp also tells -0 from 0 and can match NaN with NaN. The empty case is tested first
    // because data() of an empty vector may be null, which memcmp must not be given.
    EXPECT_TRUE(values.empty() || std::memcmp(bulk.data(), values.data(), values.size() * sizeof(float)) == 0);
    return values;
}

// Reads accessor 0. If Create refuses, the failure is recorded and an empty list returned, so the
// caller's comparison fails without dereferencing an empty optional.
std::vector<float> ReadAll(const Gltf::Asset& asset, std::size_t components) {
    const std::optional<AccessorReader> reader = AccessorReader::Create(asset, 0, components);
    EXPECT_TRUE(reader);
    return reader ? ReadAll(*reader, components) : std::vector<float>{};
}

struct ConversionCase {
    const char* name;
    ComponentType type;
    bool normalized;
    std::vector<std::byte> element;  // one VEC3
    std::vector<float> expected;
};

TEST(AccessorReader, ConvertsEveryComponentType) {
    // A float cannot hold 4294967295; the nearest one is 4294967296.
    const float uintMax = static_cast<float>(4294967295.0);
    // Normalized signed values are divided by the positive maximum and cut off at -1: -128 / 127
    // would be about -1.008, so -128 and -127 both give -1. Unsigned ones divide by their maximum:
    // 51 / 255 and 13107 / 65535 are both 0.2. 16777217 is 2^24 + 1, which a float rounds to
    // 16777216, and the double -1e300 lies beyond the float range and becomes minus infinity.
    const std::vector<ConversionCase> cases = {
        {"byte", ComponentType::Byte, false, fixture::ToBytes<std::int8_t>({-128, 127, 5}), {-128, 127, 5}},
        {"normalized byte", ComponentType::Byte, true, fixture::ToBytes<std::int8_t>({-128, -127, 64}), {-1, -1, 64 / 127.0f}},
        {"unsigned byte", ComponentType::UnsignedByte, false, fixture::ToBytes<std::uint8_t>({0, 255, 51}), {0, 255, 51}},
        {"normalized unsigned byte", ComponentType::UnsignedByte, true, fixture::ToBytes<std::uint8_t>({0, 255, 51}), {0, 1, 0.2f}},
        {"short", ComponentType::Short, false, fixture::ToBytes<std::int16_t>({-32768, 32767, 7}), {-32768, 32767, 7}},
        {"normalized short", ComponentType::Short, true, fixture::ToBytes<std::int16_t>({-32768, 32767, 16384}),
         {-1, 1, 16384 / 32767.0f}},
        {"unsigned short", ComponentType::UnsignedShort, false, fixture::ToBytes<std::uint16_t>({0, 65535, 9}), {0, 65535, 9}},
        {"normalized unsigned short", ComponentType::UnsignedShort, true, fixture::ToBytes<std::uint16_t>({0, 65535, 13107}),
         {0, 1, 0.2f}},
        {"unsigned int", ComponentType::UnsignedInt, false, fixture::ToBytes<std::uint32_t>({0, 4294967295u, 16777217u}),
         {0, uintMax, 16777216.0f}},
        {"normalized unsigned int", ComponentType::UnsignedInt, true, fixture::ToBytes<std::uint32_t>({0, 4294967295u, 0}),
         {0, 1, 0}},
        {"float", ComponentType::Float, false, fixture::ToBytes<float>({1.5f, -2.25f, 1e-30f}), {1.5f, -2.25f, 1e-30f}},
        {"float ignores normalized", ComponentType::Float, true, fixture::ToBytes<float>({1.5f, -2.25f, 3}), {1.5f, -2.25f, 3}},
        {"double", ComponentType::Double, false, fixture::ToBytes<double>({1.5, -1e300, 0.1}),
         {1.5f, -std::numeric_limits<float>::infinity(), 0.1f}},
    };
    for (const ConversionCase& c : cases) {
        const std::vector<float> values = ReadAll(OneAccessor(c.element, c.type, AccessorType::Vec3, 1, c.normalized), 3);
        ASSERT_EQ(values.size(), 3u) << c.name;
        for (std::size_t i = 0; i < 3; ++i) {
            // Allows a few units in the last place, since the quotients may round differently from
            // the literals.
            EXPECT_FLOAT_EQ(values[i], c.expected[i]) << c.name << " component " << i;
        }
    }
}

TEST(AccessorReader, FollowsByteStrideAndOffset) {
    // Interleaved: each 16-byte record holds a VEC3 and one float of something else.
    const std::vector<float> records = {9, 9, 1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9};
    Gltf::Asset asset = OneAccessor(fixture::ToBytes(records), ComponentType::Float, AccessorType::Vec3, 3);
    // The offset skips the two leading 9s, so the elements start at bytes 8, 24 and 40. The last
    // one ends at 52, inside the 56 bytes of the view.
    asset.accessors[0].byteOffset = 8;
    asset.bufferViews[0].byteStride = 16;
    EXPECT_EQ(ReadAll(asset, 3), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // A float VEC3 takes 12 bytes, so a stride of 8 would make elements overlap.
    asset.bufferViews[0].byteStride = 8;
    EXPECT_FALSE(AccessorReader::Create(asset, 0, 3)) << "a stride shorter than an element";
}

TEST(AccessorReader, ViewOffsetSelectsBytesInsideTheBuffer) {
    Gltf::Asset asset = OneAccessor(fixture::ToBytes<float>({0, 0, 10, 20}), ComponentType::Float, AccessorType::Scalar, 2);
    // Byte 8 is the third float, so the accessor's own offset of 0 counts from the start of the
    // view, not of the buffer.
    asset.bufferViews[0].byteOffset = 8;
    asset.bufferViews[0].byteLength = 8;
    EXPECT_EQ(ReadAll(asset, 1), (std::vector<float>{10, 20}));
}

TEST(AccessorReader, RequestedComponentsNeedNotMatchTheType) {
    const Gltf::Asset vec4 = OneAccessor(fixture::ToBytes<float>({1, 2, 3, 4, 5, 6, 7, 8}), ComponentType::Float,
                                         AccessorType::Vec4, 2);
    // Three of four components are requested. The step stays at 16 bytes, so the second element
    // starts at 5, and the values 4 and 8 are dropped.
    EXPECT_EQ(ReadAll(vec4, 3), (std::vector<float>{1, 2, 3, 5, 6, 7})) << "the stride still follows the stored type";
    const Gltf::Asset scalar = OneAccessor(fixture::ToBytes<float>({1, 2}), ComponentType::Float, AccessorType::Scalar, 2);
    // Components the stored type does not have are filled with 0.
    EXPECT_EQ(ReadAll(scalar, 4), (std::vector<float>{1, 0, 0, 0, 2, 0, 0, 0}));
    // At least one component must be requested and at most 16, the size of a MAT4; 17 is the first
    // number too many.
    EXPECT_FALSE(AccessorReader::Create(scalar, 0, 0));
    EXPECT_FALSE(AccessorReader::Create(scalar, 0, 17));
}

// Accessor 0 has no view or a float view of {10, 20, 30, 40}; sparse indices in view 1, values in view 2.
Gltf::Asset SparseAsset(bool withView, ComponentType indexType, std::vector<std::byte> indices) {
    Gltf::Asset asset = OneAccessor(fixture::ToBytes<float>({10, 20, 30, 40}), ComponentType::Float, AccessorType::Scalar, 4);
    if (!withView) {
        // Only the reference to the view goes. The four floats stay in the buffer, so a reader
        // that still used them would show 10 and 30 instead of zeros.
        asset.accessors[0].bufferViewIndex.reset();
    }
    const std::vector<std::byte> values = fixture::ToBytes<float>({-1, -2});
    auto& data = std::get<std::vector<std::byte>>(asset.buffers[0].data);
    // data.size() is read before the append, so it is the offset where the new bytes will start.
    // With 16-bit indices they lie at 16 to 20 and the values at 20 to 28; with 8-bit indices the
    // values start at 18, which is not a multiple of 4.
    Gltf::BufferView indexView{0, data.size(), indices.size(), {}, {}, {}};
    data.insert(data.end(), indices.begin(), indices.end());
    Gltf::BufferView valueView{0, data.size(), values.size(), {}, {}, {}};
    data.insert(data.end(), values.begin(), values.end());
    // The buffer length has to follow the appended bytes, or both new views would lie past its
    // declared end.
    asset.buffers[0].byteLength = data.size();
    asset.bufferViews.push_back(indexView);
    asset.bufferViews.push_back(valueView);
    // Two replacements: indices from view 1 at offset 0, values from view 2 at offset 0.
    asset.accessors[0].sparse = Gltf::SparseAccessor{2, 1, 0, indexType, 2, 0};
    return asset;
}

TEST(AccessorReader, WithoutAViewElementsAreZeros) {
    // Two bytes in the buffers allow two view-less elements.
    Gltf::Asset asset = OneAccessor(std::vector<std::byte>(2), ComponentType::Float, AccessorType::Vec3, 2);
    asset.accessors[0].bufferViewIndex.reset();
    EXPECT_EQ(ReadAll(asset, 3), std::vector<float>(6, 0.0f));
}

TEST(AccessorReader, SparseValuesReplaceElements) {
    struct Case {
        ComponentType indexType;
        std::vector<std::byte> indices;  // elements 1 and 3
    };
    const std::vector<Case> cases = {
        {ComponentType::UnsignedByte, fixture::ToBytes<std::uint8_t>({1, 3})},
        {ComponentType::UnsignedShort, fixture::ToBytes<std::uint16_t>({1, 3})},
        {ComponentType::UnsignedInt, fixture::ToBytes<std::uint32_t>({1, 3})},
    };
    for (const Case& c : cases) {
        // Elements 1 and 3 take the values -1 and -2, and the others keep what the view holds.
        EXPECT_EQ(ReadAll(SparseAsset(true, c.indexType, c.indices), 1), (std::vector<float>{10, -1, 30, -2}))
            << static_cast<int>(c.indexType);
        // Without a view the elements not replaced are zeros.
        EXPECT_EQ(ReadAll(SparseAsset(false, c.indexType, c.indices), 1), (std::vector<float>{0, -1, 0, -2}))
            << static_cast<int>(c.indexType);
    }
}

// `damage` changes a readable asset in the one respect that `name` describes.
struct UnreadableCase {
    const char* name;
    std::function<void(Gltf::Asset&)> damage;
};

TEST(AccessorReader, ReportsEveryOutOfBoundsLayoutAsUnreadable) {
    // Adding to this value or multiplying it wraps round to a small number, so a bounds check that
    // computes the end first could accept it.
    constexpr std::size_t kHuge = std::numeric_limits<std::size_t>::max();
    // The buffer has 28 bytes: 16 of floats, 4 of indices and 8 of values. The cases are measured
    // against that: 29 is one past the buffer, a count of 8 needs 32 bytes from a 16-byte view,
    // and an offset of 2 leaves 2 bytes for 4 bytes of indices.
    const auto sparse = [] { return SparseAsset(true, ComponentType::UnsignedShort, fixture::ToBytes<std::uint16_t>({1, 3})); };
    // Each case starts from the sparse asset, which reads fine as it is.
    const std::vector<UnreadableCase> cases = {
        {"view index dangling", [](Gltf::Asset& a) { a.accessors[0].bufferViewIndex = 3; }},
        {"buffer index dangling", [](Gltf::Asset& a) { a.bufferViews[0].bufferIndex = 1; }},
        {"buffer without bytes", [](Gltf::Asset& a) { a.buffers[0].data = std::monostate{}; }},
        {"binary chunk range outside the file", [](Gltf::Asset& a) { a.buffers[0].data = Gltf::SourceRange{0, 4}; }},
        {"view offset past the buffer", [](Gltf::Asset& a) { a.bufferViews[0].byteOffset = 29; }},
        {"view offset that wraps", [=](Gltf::Asset& a) { a.bufferViews[0].byteOffset = kHuge; }},
        {"view longer than the buffer", [](Gltf::Asset& a) { a.bufferViews[0].byteLength = 29; }},
        {"last element one byte past the view", [](Gltf::Asset& a) { a.accessors[0].byteOffset = 1; }},
        {"count past the view", [](Gltf::Asset& a) { a.accessors[0].count = 8; }},
        {"count that wraps", [=](Gltf::Asset& a) { a.accessors[0].count = kHuge; }},
        {"stride that wraps", [=](Gltf::Asset& a) { a.bufferViews[0].byteStride = kHuge / 2; }},
        {"unknown component type", [](Gltf::Asset& a) { a.accessors[0].componentType = static_cast<ComponentType>(5124); }},
        {"unknown element type", [](Gltf::Asset& a) { a.accessors[0].type = static_cast<AccessorType>(42); }},
        {"sparse index type float", [](Gltf::Asset& a) { a.accessors[0].sparse->indexComponentType = ComponentType::Float; }},
        {"sparse indices view dangling", [](Gltf::Asset& a) { a.accessors[0].sparse->indicesBufferView = 9; }},
        {"sparse indices past their view", [](Gltf::Asset& a) { a.accessors[0].sparse->indicesByteOffset = 2; }},
        {"sparse values past their view", [](Gltf::Asset& a) { a.accessors[0].sparse->valuesByteOffset = 4; }},
        {"sparse count that wraps", [=](Gltf::Asset& a) { a.accessors[0].sparse->count = kHuge; }},
        {"sparse index not below count", [](Gltf::Asset& a) { a.accessors[0].count = 3; }},
        {"sparse indices not increasing",
         [](Gltf::Asset& a) {
             auto& data = std::get<std::vector<std::byte>>(a.buffers[0].data);
             // Indices are little-endian, so changing the low byte turns the first one from 1 into
             // 3. Equal neighbours are refused too: the indices must strictly increase.
             data[a.bufferViews[1].byteOffset] = std::byte{3};  // indices {3, 3}
         }},
    };
    // The undamaged asset must be readable; otherwise the cases below would be refused for some
    // other reason than their damage.
    ASSERT_TRUE(AccessorReader::Create(sparse(), 0, 1));
    EXPECT_FALSE(AccessorReader::Create(sparse(), 1, 1)) << "accessor index out of range";
    for (const UnreadableCase& c : cases) {
        // Each case damages its own copy, so no change leaks into the next one.
        Gltf::Asset asset = sparse();
        c.damage(asset);
        EXPECT_FALSE(AccessorReader::Create(asset, 0, 1)) << c.name;
    }
}

TEST(AccessorReader, ElementsEndingExactlyAtTheViewEndAreReadable) {
    Gltf::Asset asset = OneAccessor(fixture::ToBytes<float>({0, 1, 2, 3, 4}), ComponentType::Float, AccessorType::Scalar, 4);
    // Offset 4 plus 4 × 4 bytes ends at 20, exactly the length of the view.
    asset.accessors[0].byteOffset = 4;
    EXPECT_EQ(ReadAll(asset, 1), (std::vector<float>{1, 2, 3, 4}));
    // With a stride the last element needs only its own size, not a whole stride.
    Gltf::Asset strided = OneAccessor(fixture::ToBytes<float>({1, 9, 2, 9, 3}), ComponentType::Float, AccessorType::Scalar, 3);
    // The last element starts at 2 × 8 = 16 and ends at 20, the end of the view. Counting three
    // whole strides would ask for 24 bytes and refuse it.
    strided.bufferViews[0].byteStride = 8;
    EXPECT_EQ(ReadAll(strided, 1), (std::vector<float>{1, 2, 3}));
}

TEST(AccessorReader, EmptyAccessorAndIndicesPastTheEnd) {
    // A view and buffer of length 0 are enough for a count of 0, so Create succeeds.
    const Gltf::Asset empty = OneAccessor({}, ComponentType::Float, AccessorType::Vec3, 0);
    const std::optional<AccessorReader> reader = AccessorReader::Create(empty, 0, 3);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Count(), 0u);
    float out[3] = {7, 7, 7};
    // An index past the end still writes all three requested components, replacing the 7s with
    // zeros.
    reader->Read(5, out);
    EXPECT_EQ(std::vector<float>(out, out + 3), std::vector<float>(3, 0.0f));
}

// A range may start at any element; elements from Count() on read as zeros, as Read gives them.
TEST(AccessorReader, RangesStartAnywhereAndReadZerosPastTheEnd) {
    std::vector<std::byte> bytes(4 * 3 * sizeof(float));
    for (std::size_t i = 0; i < 12; ++i) {
        // Each float is its position plus 0.5, so element e starts at 3 × e + 0.5 and a wrong
        // start is visible in the values.
        const float value = static_cast<float>(i) + 0.5f;
        std::memcpy(bytes.data() + i * sizeof(float), &value, sizeof(float));
    }
    const Gltf::Asset asset = OneAccessor(bytes, ComponentType::Float, AccessorType::Vec3, 4);
    // Four components are requested from a VEC3, so each element in the output ends with a 0 that
    // is not in the data.
    const std::optional<AccessorReader> reader = AccessorReader::Create(asset, 0, 4);
    ASSERT_TRUE(reader);
    std::vector<float> inside(2 * 4, 7.0f);
    // Starts at element 1 and reads two elements; the output starts at index 0 whatever the first
    // element is.
    reader->ReadRange(1, 2, inside.data());
    EXPECT_EQ(inside, (std::vector<float>{3.5f, 4.5f, 5.5f, 0, 6.5f, 7.5f, 8.5f, 0}));
    std::vector<float> pastTheEnd(4 * 4, 7.0f);
    // Elements 2 and 3 exist, 4 and 5 do not, so the last eight floats must be overwritten with
    // zeros.
    reader->ReadRange(2, 4, pastTheEnd.data());
    EXPECT_EQ(pastTheEnd, (std::vector<float>{6.5f, 7.5f, 8.5f, 0, 9.5f, 10.5f, 11.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(AccessorReader, ReadsBinaryChunkRanges) {
    Gltf::Asset asset = OneAccessor({}, ComponentType::Float, AccessorType::Scalar, 2);
    asset.sourceBytes = fixture::ToByteBuffer(fixture::ToBytes<float>({0, 0, 3, 4}));
    // The buffer holds no bytes of its own and points at 8 bytes from offset 8 of the asset's
    // source bytes, where 3 and 4 lie.
    asset.buffers[0].data = Gltf::SourceRange{8, 8};
    // The asset was built from an empty list, so the buffer and view lengths are still 0 and have
    // to be set to match the range.
    asset.buffers[0].byteLength = 8;
    asset.bufferViews[0].byteLength = 8;
    EXPECT_EQ(ReadAll(asset, 1), (std::vector<float>{3, 4}));
}

}  // namespace
