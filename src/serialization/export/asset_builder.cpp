/*
 * Collects float arrays for an asset and stores equal ones once per pool. AddAccessor appends the
 * packed bytes and a tentative buffer, hashes them, and lets FindSharedBuffer either keep that
 * buffer or withdraw it in favour of an earlier one; only a kept buffer gets a view and an
 * accessor, which keeps the three index sequences in step. MergeBuffers reads the ranges recorded
 * on the way, so it has to come last.
 */
#include "serialization/export/asset_builder.h"

#include <cstring>
#include <span>
#include <utility>
#include <variant>

#include "serialization/export/byte_hash.h"

namespace Serialization {
namespace {

std::size_t ElementSize(Gltf::AccessorType type) {
    switch (type) {
        case Gltf::AccessorType::Scalar: return 4;
        case Gltf::AccessorType::Vec3: return 12;
        case Gltf::AccessorType::Vec4: return 16;
        default: return 0;
    }
}

// The size is a template argument so that each memcpy has a constant length, which the compiler
// can turn into a few moves.
template <std::size_t kSize>
void GatherElements(std::byte* out, const ElementGetter& getter, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        std::memcpy(out + k * kSize, getter.first + k * getter.stride, kSize);
    }
}

// One pass over the source: a single copy when the elements are contiguous, else a strided gather.
void Gather(std::byte* out, const ElementGetter& getter, std::size_t count, std::size_t elementSize) {
    // An empty list has a null first pointer, which memcpy must not be given even for zero bytes.
    if (count == 0 || elementSize == 0) {
        return;
    }
    // Rotation keys lie 20 bytes apart with values of 16, so they take the strided route; a plain
    // list of scalars has stride 4 and is copied whole.
    if (getter.stride == elementSize) {
        std::memcpy(out, getter.first, count * elementSize);
        return;
    }
    switch (elementSize) {
        case 4: GatherElements<4>(out, getter, count); break;
        case 12: GatherElements<12>(out, getter, count); break;
        case 16: GatherElements<16>(out, getter, count); break;
        default: break;
    }
}

bool SameBytes(std::span<const std::byte> a, std::span<const std::byte> b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace

// Every buffer made before MergeBuffers is a range of the builder's arrays.
std::span<const std::byte> ArrayBytes(const AssetBuilder& builder, std::size_t buffer) {
    // The span points into arrays, so it must not be kept across a call that grows them.
    const auto& range = std::get<Gltf::SourceRange>(builder.asset.buffers[buffer].data);
    return std::span<const std::byte>(builder.arrays).subspan(range.offset, range.length);
}

ElementGetter ElementsOf(const std::vector<float>& values, std::size_t components) {
    return {reinterpret_cast<const std::byte*>(values.data()), components * sizeof(float)};
}

void ReserveArrayBytes(AssetBuilder& builder, std::size_t bytes) { builder.arrays.reserve(bytes); }

std::size_t AddAccessor(AssetBuilder& builder, double min, double max, Gltf::AccessorType type, std::size_t count,
                        ReusePool pool, const ElementGetter& getter) {
    Gltf::Asset& asset = builder.asset;
    const std::size_t elementSize = ElementSize(type);
    const std::size_t length = count * elementSize;
    // The bytes are packed before they are known to be new, so hash and comparison can run over
    // contiguous data. With 48 bytes present, three VEC3 elements get offset 48 and length 36.
    const std::size_t offset = builder.arrays.size();
    builder.arrays.resize(offset + length);
    Gather(builder.arrays.data() + offset, getter, count, elementSize);
    Gltf::Buffer buffer;
    buffer.data = Gltf::SourceRange{offset, length};
    asset.buffers.push_back(std::move(buffer));

    const std::uint64_t hash = HashBytes(ArrayBytes(builder, asset.buffers.size() - 1));
    const std::size_t shared = FindSharedBuffer(builder, pool, hash);
    // The new buffer has no entry in accessorByBuffer yet: with 5 kept buffers it is index 5, so a
    // result below 5 means an earlier buffer matched.
    if (shared < builder.accessorByBuffer.size()) {
        return builder.accessorByBuffer[shared];
    }
    // Registered only after the search, or the new buffer would be found as its own match.
    builder.buffersByPool[pool].emplace(hash, shared);

    Gltf::BufferView view;
    view.bufferIndex = shared;
    view.byteLength = length;
    asset.bufferViews.push_back(std::move(view));

    Gltf::Accessor accessor;
    accessor.count = count;
    accessor.type = type;
    accessor.componentType = Gltf::ComponentType::Float;
    accessor.min = std::vector<double>{min};
    accessor.max = std::vector<double>{max};
    accessor.bufferViewIndex = asset.bufferViews.size() - 1;
    asset.accessors.push_back(std::move(accessor));

    // Exactly one entry per kept buffer; the test for a match in the next call relies on it.
    builder.accessorByBuffer.push_back(asset.accessors.size() - 1);
    return asset.accessors.size() - 1;
}

std::size_t FindSharedBuffer(AssetBuilder& builder, ReusePool pool, std::uint64_t hash) {
    Gltf::Asset& asset = builder.asset;
    const std::size_t last = asset.buffers.size() - 1;
    const auto poolBuffers = builder.buffersByPool.find(pool);
    if (poolBuffers == builder.buffersByPool.end()) {
        return last;
    }
    const std::span<const std::byte> bytes = ArrayBytes(builder, last);
    const auto [begin, end] = poolBuffers->second.equal_range(hash);
    for (auto candidate = begin; candidate != end; ++candidate) {
        const std::size_t earlier = candidate->second;
        if (SameBytes(ArrayBytes(builder, earlier), bytes)) {
            // Only the last array can be cut off like this. The offset is read before pop_back
            // destroys the range that holds it.
            builder.arrays.resize(std::get<Gltf::SourceRange>(asset.buffers[last].data).offset);
            asset.buffers.pop_back();
            return earlier;
        }
    }
    return last;
}

void MergeBuffers(AssetBuilder& builder) {
    Gltf::Asset& asset = builder.asset;
    // The arrays already lie in buffer order, so each array's start in the merged bytes is its range's
    // offset.
    for (Gltf::Accessor& accessor : asset.accessors) {
        // The old view must be looked up before the index is reset to 0. Arrays of 12 and 16 bytes
        // put their accessors at byte offsets 0 and 12.
        const Gltf::BufferView& view = asset.bufferViews[*accessor.bufferViewIndex];
        accessor.byteOffset = std::get<Gltf::SourceRange>(asset.buffers[view.bufferIndex].data).offset;
        accessor.bufferViewIndex = 0;
    }
    // Taken before the move below, after which the size of arrays is no longer specified.
    const std::size_t total = builder.arrays.size();

    Gltf::Buffer merged;
    merged.byteLength = total;
    merged.data = std::move(builder.arrays);
    builder.arrays = {};
    asset.buffers.clear();
    asset.buffers.push_back(std::move(merged));

    Gltf::BufferView view;
    view.bufferIndex = 0;
    view.byteLength = total;
    asset.bufferViews.assign(1, std::move(view));

    builder.accessorByBuffer = {};
    builder.buffersByPool = {};
}

}  // namespace Serialization
