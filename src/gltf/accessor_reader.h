#pragma once
// Reads accessor elements as 32-bit floats, applying sparse substitution, normalisation and
// byte strides. Every read stays inside the bytes the asset holds.

#include <cstddef>
#include <optional>
#include <span>

#include "gltf/document.h"

namespace gltf {

// A validated view of one accessor: built once, then read element by element without further checks.
// Construction fails (an empty optional) when any element could not be read inside the bytes the
// asset holds: a dangling buffer view or buffer index, a view or accessor that runs past its buffer,
// a buffer without bytes, sparse indices out of range, an unknown component type, or a component
// count other than the one requested.
class AccessorReader {
public:
    // components: 1, 3 or 4 floats per element.
    static std::optional<AccessorReader> Create(const Asset& asset, std::size_t accessorIndex, std::size_t components);

    std::size_t Count() const { return count_; }
    // Writes Components() floats of element `index` (< Count()) to out.
    void Read(std::size_t index, float* out) const;
    std::size_t Components() const { return components_; }

private:
    AccessorReader() = default;

    std::size_t count_ = 0;
    std::size_t components_ = 0;
    ComponentType componentType_ = ComponentType::Float;
    bool normalized_ = false;
    std::span<const std::byte> data_;  // empty when the accessor has no buffer view
    std::size_t stride_ = 0;
    // Sparse substitution: the element index each sparse value replaces, and where the values are.
    struct Sparse {
        std::size_t count = 0;
        std::span<const std::byte> indices;
        ComponentType indexType = ComponentType::UnsignedInt;
        std::span<const std::byte> values;
    };
    std::optional<Sparse> sparse_;
};

}  // namespace gltf
