#include "gltf/accessor_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "gltf/little_endian.h"

namespace Gltf {
namespace {

// Floats per element a reader writes: a MAT4, the largest element type, has 16.
constexpr std::size_t kMaxComponents = 16;

bool Multiply(std::size_t a, std::size_t b, std::size_t& out) {
    if (a != 0 && b > std::numeric_limits<std::size_t>::max() / a) {
        return false;
    }
    out = a * b;
    return true;
}

bool Add(std::size_t a, std::size_t b, std::size_t& out) {
    if (b > std::numeric_limits<std::size_t>::max() - a) {
        return false;
    }
    out = a + b;
    return true;
}

// `length` bytes at `offset` inside `bytes`, or nothing when they run past its end.
std::optional<std::span<const std::byte>> Slice(std::span<const std::byte> bytes, std::size_t offset, std::size_t length) {
    if (offset > bytes.size() || length > bytes.size() - offset) {
        return std::nullopt;
    }
    return bytes.subspan(offset, length);
}

// A buffer view's bytes, when its buffer index is valid, its buffer holds bytes and the view fits them.
std::optional<std::span<const std::byte>> ViewBytes(const Asset& asset, std::size_t viewIndex) {
    if (viewIndex >= asset.bufferViews.size()) {
        return std::nullopt;
    }
    const BufferView& view = asset.bufferViews[viewIndex];
    const std::optional<std::span<const std::byte>> buffer = BufferBytes(asset, view.bufferIndex);
    if (!buffer) {
        return std::nullopt;
    }
    return Slice(*buffer, view.byteOffset, view.byteLength);
}

// `count` entries of `entrySize` bytes at `offset` inside the view.
std::optional<std::span<const std::byte>> ViewEntries(const Asset& asset, std::size_t viewIndex, std::size_t offset,
                                                      std::size_t count, std::size_t entrySize) {
    const std::optional<std::span<const std::byte>> view = ViewBytes(asset, viewIndex);
    std::size_t length = 0;
    if (!view || !Multiply(count, entrySize, length)) {
        return std::nullopt;
    }
    return Slice(*view, offset, length);
}

// Out-of-range doubles become infinities rather than an undefined conversion.
float NarrowDouble(double value) {
    constexpr double kMax = static_cast<double>(std::numeric_limits<float>::max());
    if (value > kMax) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -kMax) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

// glTF's conversions: normalised signed integers map to [-1, 1] (the most negative value clamps
// to -1), normalised unsigned integers to [0, 1]; without normalisation an integer keeps its value.
float ConvertComponent(const std::byte* bytes, ComponentType type, bool normalized) {
    switch (type) {
        case ComponentType::Byte: {
            const auto value = static_cast<std::int8_t>(ReadLittleEndian(bytes, 1));
            return normalized ? std::max(static_cast<float>(value) / 127.0f, -1.0f) : static_cast<float>(value);
        }
        case ComponentType::UnsignedByte: {
            const auto value = static_cast<float>(ReadLittleEndian(bytes, 1));
            return normalized ? value / 255.0f : value;
        }
        case ComponentType::Short: {
            const auto value = static_cast<std::int16_t>(ReadLittleEndian(bytes, 2));
            return normalized ? std::max(static_cast<float>(value) / 32767.0f, -1.0f) : static_cast<float>(value);
        }
        case ComponentType::UnsignedShort: {
            const auto value = static_cast<float>(ReadLittleEndian(bytes, 2));
            return normalized ? value / 65535.0f : value;
        }
        case ComponentType::UnsignedInt: {
            const auto value = static_cast<double>(ReadU32(bytes));
            return static_cast<float>(normalized ? value / 4294967295.0 : value);
        }
        case ComponentType::Float: return std::bit_cast<float>(ReadU32(bytes));
        case ComponentType::Double: return NarrowDouble(std::bit_cast<double>(ReadLittleEndian(bytes, 8)));
    }
    return 0.0f;
}

// True when the asset's buffers hold at least `needed` bytes in all; stops counting once they do.
bool HoldsAtLeast(const Asset& asset, std::size_t needed) {
    std::size_t held = 0;
    for (std::size_t buffer = 0; buffer < asset.buffers.size() && held < needed; ++buffer) {
        if (const std::optional<std::span<const std::byte>> bytes = BufferBytes(asset, buffer)) {
            held += std::min(bytes->size(), needed - held);
        }
    }
    return held >= needed;
}

// `count` elements of kFloats floats, `stride` bytes apart, to out with `components` floats each: a
// copy of fixed size per element, the rest of each element zeroed.
template <std::size_t kFloats>
void CopyFloatElements(const std::byte* element, std::size_t stride, std::size_t count, std::size_t components,
                       float* out) {
    for (std::size_t k = 0; k < count; ++k) {
        std::memcpy(out, element, kFloats * sizeof(float));
        std::fill(out + kFloats, out + components, 0.0f);
        element += stride;
        out += components;
    }
}

bool IsSparseIndexType(ComponentType type) {
    return type == ComponentType::UnsignedByte || type == ComponentType::UnsignedShort ||
           type == ComponentType::UnsignedInt;
}

}  // namespace

std::optional<AccessorReader> AccessorReader::Create(const Asset& asset, std::size_t accessorIndex, std::size_t components) {
    if (accessorIndex >= asset.accessors.size() || components == 0 || components > kMaxComponents) {
        return std::nullopt;
    }
    const Accessor& accessor = asset.accessors[accessorIndex];
    AccessorReader reader;
    reader.count_ = accessor.count;
    reader.components_ = components;
    reader.storedComponents_ = ComponentCount(accessor.type);
    reader.componentSize_ = ComponentByteSize(accessor.componentType);
    reader.elementSize_ = reader.storedComponents_ * reader.componentSize_;
    reader.componentType_ = accessor.componentType;
    reader.normalized_ = accessor.normalized;
    if (reader.elementSize_ == 0) {
        return std::nullopt;
    }

    if (accessor.bufferViewIndex) {
        const std::optional<std::span<const std::byte>> view = ViewBytes(asset, *accessor.bufferViewIndex);
        if (!view) {
            return std::nullopt;
        }
        reader.stride_ = asset.bufferViews[*accessor.bufferViewIndex].byteStride.value_or(reader.elementSize_);
        if (reader.stride_ < reader.elementSize_) {
            return std::nullopt;
        }
        if (reader.count_ > 0) {
            std::size_t length = 0;
            if (!Multiply(reader.count_ - 1, reader.stride_, length) || !Add(length, reader.elementSize_, length)) {
                return std::nullopt;
            }
            const std::optional<std::span<const std::byte>> data = Slice(*view, accessor.byteOffset, length);
            if (!data) {
                return std::nullopt;
            }
            reader.data_ = *data;
        }
    } else if (!HoldsAtLeast(asset, reader.count_)) {
        return std::nullopt;
    }

    if (accessor.sparse && accessor.sparse->count > 0) {
        const SparseAccessor& sparse = *accessor.sparse;
        if (!IsSparseIndexType(sparse.indexComponentType)) {
            return std::nullopt;
        }
        const std::size_t indexSize = ComponentByteSize(sparse.indexComponentType);
        const auto indices = ViewEntries(asset, sparse.indicesBufferView, sparse.indicesByteOffset, sparse.count, indexSize);
        const auto values = ViewEntries(asset, sparse.valuesBufferView, sparse.valuesByteOffset, sparse.count, reader.elementSize_);
        if (!indices || !values) {
            return std::nullopt;
        }
        // Strictly increasing indices let Read find a substitution by binary search.
        for (std::size_t k = 0; k < sparse.count; ++k) {
            const std::uint64_t index = ReadLittleEndian(indices->data() + k * indexSize, indexSize);
            if (index >= reader.count_ ||
                (k > 0 && index <= ReadLittleEndian(indices->data() + (k - 1) * indexSize, indexSize))) {
                return std::nullopt;
            }
        }
        reader.sparse_ = Sparse{sparse.count, *indices, sparse.indexComponentType, *values};
    }
    return reader;
}

const std::byte* AccessorReader::Element(std::size_t index) const {
    if (sparse_) {
        const std::size_t indexSize = ComponentByteSize(sparse_->indexType);
        std::size_t low = 0;
        std::size_t high = sparse_->count;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            const std::uint64_t candidate = ReadLittleEndian(sparse_->indices.data() + middle * indexSize, indexSize);
            if (candidate == index) {
                return sparse_->values.data() + middle * elementSize_;
            }
            if (candidate < index) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
    }
    return data_.empty() ? nullptr : data_.data() + index * stride_;
}

void AccessorReader::Read(std::size_t index, float* out) const {
    const std::byte* element = index < count_ ? Element(index) : nullptr;
    // Float components are stored as little-endian IEEE floats: on such a machine they are copied as
    // they lie, which is what the conversion below gives them, only without its per-byte assembly.
    if constexpr (std::endian::native == std::endian::little) {
        if (element != nullptr && componentType_ == ComponentType::Float) {
            const std::size_t copied = std::min(components_, storedComponents_);
            std::memcpy(out, element, copied * sizeof(float));
            std::fill(out + copied, out + components_, 0.0f);
            return;
        }
    }
    for (std::size_t c = 0; c < components_; ++c) {
        out[c] = element != nullptr && c < storedComponents_
                     ? ConvertComponent(element + c * componentSize_, componentType_, normalized_)
                     : 0.0f;
    }
}

void AccessorReader::ReadRange(std::size_t first, std::size_t count, float* out) const {
    // The common layout, float components without sparse substitution, is copied element after
    // element without Read's per-element dispatch; the values are the ones Read gives.
    if constexpr (std::endian::native == std::endian::little) {
        if (componentType_ == ComponentType::Float && !sparse_ && !data_.empty() && first <= count_ &&
            count <= count_ - first) {
            const std::byte* element = data_.data() + first * stride_;
            switch (std::min(components_, storedComponents_)) {
                case 1: CopyFloatElements<1>(element, stride_, count, components_, out); return;
                case 3: CopyFloatElements<3>(element, stride_, count, components_, out); return;
                case 4: CopyFloatElements<4>(element, stride_, count, components_, out); return;
                default: break;
            }
        }
    }
    for (std::size_t k = 0; k < count; ++k) {
        Read(first + k, out + k * components_);
    }
}

}  // namespace Gltf
