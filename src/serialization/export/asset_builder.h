#pragma once
// The working state of one export: the asset under construction and the tables that let identical
// accessor data be written once. Every key list, value list and weight table reaches the asset
// through AddAccessor; MergeBuffers then packs all arrays into the single buffer a GLB carries.
//
// While the asset is assembled, the arrays lie back to back in `arrays` and buffer b is the range of
// array b there, so merging hands those bytes to the one buffer without copying them.

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <unordered_map>
#include <vector>

#include "gltf/document.h"

namespace Serialization {

// Arrays are shared only within one pool.
enum class ReusePool : std::int32_t {
    RotationValues = 0,     // VEC4 rotation key values
    KeyTimes = 1,           // every sampler input: joint key times and the morph key times
    TranslationValues = 2,  // VEC3 translation key values
    MorphWeights = 3,       // the weight table of the weights sampler
};

struct AssetBuilder {
    // Entry b is the accessor made for buffer b. Until MergeBuffers each new array gets one buffer,
    // one buffer view and one accessor, so buffer b, view b and accessor b belong together.
    std::vector<std::size_t> accessorByBuffer;
    // The buffers made under each pool, by the hash of their bytes. No two buffers of one pool hold
    // the same bytes.
    std::map<ReusePool, std::unordered_multimap<std::uint64_t, std::size_t>> buffersByPool;
    // Every array added so far, back to back: the bytes of the buffer the asset ends with.
    std::vector<std::byte> arrays;
    Gltf::Asset asset;
};

// Where the elements of an array lie: element k starts at first + k × stride. Key lists are arrays of
// structs, so one field of every key is gathered with the struct's size as stride.
struct ElementGetter {
    const std::byte* first = nullptr;
    std::size_t stride = 0;
};

// One field of every element of a list.
template <class Element, class Field>
ElementGetter FieldOf(const std::vector<Element>& elements, Field Element::*field) {
    if (elements.empty()) {
        return {};
    }
    return {reinterpret_cast<const std::byte*>(&(elements.front().*field)), sizeof(Element)};
}

// The elements of a list of floats, `components` floats to an element.
ElementGetter ElementsOf(const std::vector<float>& values, std::size_t components = 1);

// The bytes of buffer `buffer`, made by AddAccessor, until MergeBuffers.
std::span<const std::byte> ArrayBytes(const AssetBuilder& builder, std::size_t buffer);

// Room for arrays of this many bytes in all, so that adding them does not move the earlier ones.
void ReserveArrayBytes(AssetBuilder& builder, std::size_t bytes);

// Copies `count` elements of `type` (SCALAR 4, VEC3 12, VEC4 16 bytes, other types 0) into a new
// array and returns the index of the accessor that holds those bytes: an earlier accessor of the same
// pool with the same bytes (its type, count and bounds stay as that earlier call made them), or a new
// float accessor with one-element bounds [min] and [max].
std::size_t AddAccessor(AssetBuilder& builder, double min, double max, Gltf::AccessorType type, std::size_t count,
                        ReusePool pool, const ElementGetter& getter);

// For the buffer just appended, whose bytes hash to `hash`: the earlier buffer of the pool holding the
// same bytes, in which case the new buffer is removed again; else the new buffer's own index.
std::size_t FindSharedBuffer(AssetBuilder& builder, ReusePool pool, std::uint64_t hash);

// Packs every array, in buffer order, into one buffer behind one buffer view and rebases each
// accessor onto it. Called once, after the last AddAccessor; releases the sharing tables.
void MergeBuffers(AssetBuilder& builder);

}  // namespace Serialization
