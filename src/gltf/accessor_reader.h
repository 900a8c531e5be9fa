#pragma once
// Reads accessor elements as 32-bit floats, applying sparse substitution, normalisation and
// byte strides. Every read stays inside the bytes the asset holds.

#include <cstddef>
#include <optional>
#include <span>

#include "gltf/document.h"

namespace Gltf {

// A validated view of one accessor: built once, then read element by element without further checks.
// Construction fails (an empty optional) when any element could not be read inside the bytes the
// asset holds: an accessor index out of range, a dangling buffer view or buffer index, a view or
// accessor that runs past its buffer, a buffer without bytes (an external file), a byte stride smaller
// than one element, sparse indices or values out of range or not strictly increasing, or an unknown
// component or element type.
//
// An accessor without a buffer view reads as zeros (before sparse substitution), yet it may declare at
// most as many elements as the asset's buffers hold bytes in all. Such an accessor stands beside data
// of its own size that the file does carry (a morph target's zero displacement beside the mesh's
// vertices), so real files keep to this; a larger count marks a malformed file, refused here before a
// reader of a tiny file could produce gigabytes of elements.
//
// The element layout (size, and the stride when the view sets none) comes from the accessor's own
// type, whatever the caller asks for: components the type has beyond the requested ones are skipped,
// and requested components the type lacks read as 0.
class AccessorReader {
public:
    // components: how many floats Read writes per element, 1 to 16.
    [[nodiscard]] static std::optional<AccessorReader> Create(const Asset& asset, std::size_t accessorIndex, std::size_t components);

    std::size_t Count() const { return count_; }
    // Writes the `components` floats given to Create of element `index` to out. An index not below
    // Count() reads as zeros.
    void Read(std::size_t index, float* out) const;
    // Read for the `count` elements from `first` on, written back to back.
    void ReadRange(std::size_t first, std::size_t count, float* out) const;

private:
    AccessorReader() = default;

    const std::byte* Element(std::size_t index) const;

    std::size_t count_ = 0;
    std::size_t components_ = 0;
    // Components stored per element, from the accessor's type.
    std::size_t storedComponents_ = 0;
    std::size_t componentSize_ = 0;
    std::size_t elementSize_ = 0;
    ComponentType componentType_ = ComponentType::Float;
    bool normalized_ = false;
    // Holds element 0 through the end of element count_ - 1; empty when the accessor has no buffer view.
    std::span<const std::byte> data_;
    std::size_t stride_ = 0;
    // Sparse substitution: the element index each sparse value replaces, and where the values are.
    // Indices strictly increase, each is below count_, and both spans hold `count` entries.
    struct Sparse {
        std::size_t count = 0;
        std::span<const std::byte> indices;
        ComponentType indexType = ComponentType::UnsignedInt;
        std::span<const std::byte> values;
    };
    std::optional<Sparse> sparse_;
};

}  // namespace Gltf
