#pragma once
// Reads sample elements of every accessor of a parsed asset at every component count the import
// uses, and checks independently of the reader that every accessor it accepts lies inside its bytes,
// so that a fault shows without the sanitizers as well as under them.

#include <array>
#include <cstddef>
#include <optional>

#include <gtest/gtest.h>

#include "gltf/accessor_reader.h"

namespace gltf_test {

// Whether `count` entries of `size` bytes, `stride` apart, starting `offset` bytes into view
// `viewIndex`, lie inside that view and the view inside its buffer's bytes. A sum or product that
// wraps counts as outside.
inline bool EntriesInsideTheirView(const Gltf::Asset& asset, std::size_t viewIndex, std::size_t offset,
                                   std::size_t count, std::size_t size, std::size_t stride) {
    if (viewIndex >= asset.bufferViews.size()) {
        return false;
    }
    const Gltf::BufferView& view = asset.bufferViews[viewIndex];
    const std::optional<std::span<const std::byte>> buffer = Gltf::BufferBytes(asset, view.bufferIndex);
    std::size_t viewEnd = 0;
    if (!buffer || __builtin_add_overflow(view.byteOffset, view.byteLength, &viewEnd) || viewEnd > buffer->size()) {
        return false;
    }
    std::size_t end = offset;
    std::size_t span = 0;
    if (count > 0 && (__builtin_mul_overflow(count - 1, stride, &span) || __builtin_add_overflow(end, span, &end) ||
                      __builtin_add_overflow(end, size, &end))) {
        return false;
    }
    return end <= view.byteLength;
}

// An accessor the reader accepted: its elements (and its sparse indices and values) lie inside the
// asset's bytes, element layout as the reader takes it from the accessor's own type.
inline void ExpectInsideItsBytes(const Gltf::Asset& asset, std::size_t index) {
    const Gltf::Accessor& accessor = asset.accessors[index];
    const std::size_t components = Gltf::ComponentCount(accessor.type);
    const std::size_t elementSize = Gltf::ComponentByteSize(accessor.componentType) * components;
    if (accessor.bufferViewIndex) {
        const std::size_t stride = asset.bufferViews[*accessor.bufferViewIndex].byteStride.value_or(elementSize);
        EXPECT_TRUE(EntriesInsideTheirView(asset, *accessor.bufferViewIndex, accessor.byteOffset, accessor.count,
                                           elementSize, stride))
            << "accessor " << index;
    }
    if (accessor.sparse) {
        const Gltf::SparseAccessor& sparse = *accessor.sparse;
        const std::size_t indexSize = Gltf::ComponentByteSize(sparse.indexComponentType);
        EXPECT_TRUE(EntriesInsideTheirView(asset, sparse.indicesBufferView, sparse.indicesByteOffset, sparse.count,
                                           indexSize, indexSize))
            << "sparse indices of accessor " << index;
        EXPECT_TRUE(EntriesInsideTheirView(asset, sparse.valuesBufferView, sparse.valuesByteOffset, sparse.count,
                                           elementSize, elementSize))
            << "sparse values of accessor " << index;
    }
}

// Returns how many of the asset's accessors were readable. Reads the first, middle and last
// element only: a view-less accessor may declare any count.
inline std::size_t ReadSampleElements(const Gltf::Asset& asset) {
    std::size_t readable = 0;
    for (std::size_t accessor = 0; accessor < asset.accessors.size(); ++accessor) {
        for (const std::size_t components : {1u, 3u, 4u}) {
            const auto reader = Gltf::AccessorReader::Create(asset, accessor, components);
            if (!reader) {
                continue;
            }
            if (components == 1) {
                ++readable;
                ExpectInsideItsBytes(asset, accessor);
            }
            std::array<float, 4> out{};
            if (reader->Count() > 0) {
                for (const std::size_t index : {std::size_t{0}, reader->Count() / 2, reader->Count() - 1}) {
                    reader->Read(index, out.data());
                }
            }
        }
    }
    return readable;
}

}  // namespace gltf_test
