/*
 * Answers questions about the model's enumerations and finds the bytes behind a buffer index. The
 * enumeration helpers are plain switches that fall through to 0 for a value outside the
 * enumeration. BufferBytes hides whether a buffer owns its bytes or names a range of the loaded
 * file, and returns a view that copies nothing.
 */
#include "gltf/document.h"

namespace Gltf {

std::size_t ComponentByteSize(ComponentType type) {
    switch (type) {
        case ComponentType::Byte:
        case ComponentType::UnsignedByte: return 1;
        case ComponentType::Short:
        case ComponentType::UnsignedShort: return 2;
        case ComponentType::UnsignedInt:
        case ComponentType::Float: return 4;
        case ComponentType::Double: return 8;
    }
    return 0;
}

std::size_t ComponentCount(AccessorType type) {
    switch (type) {
        case AccessorType::Scalar: return 1;
        case AccessorType::Vec2: return 2;
        case AccessorType::Vec3: return 3;
        case AccessorType::Vec4: return 4;
        case AccessorType::Mat2: return 4;
        case AccessorType::Mat3: return 9;
        case AccessorType::Mat4: return 16;
    }
    return 0;
}

bool IsFloatingPoint(ComponentType type) { return type == ComponentType::Float || type == ComponentType::Double; }

bool IsMatrix(AccessorType type) {
    return type == AccessorType::Mat2 || type == AccessorType::Mat3 || type == AccessorType::Mat4;
}

// The span borrows from the asset, so it is valid only while the vector or source bytes behind it
// stay in place. A buffer owning an empty vector gives an empty span, which differs from no
// result.
std::optional<std::span<const std::byte>> BufferBytes(const Asset& asset, std::size_t bufferIndex) {
    if (bufferIndex >= asset.buffers.size()) {
        return std::nullopt;
    }
    const Buffer& buffer = asset.buffers[bufferIndex];
    if (const auto* owned = std::get_if<std::vector<std::byte>>(&buffer.data)) {
        return std::span<const std::byte>(*owned);
    }
    if (const auto* range = std::get_if<SourceRange>(&buffer.data)) {
        const std::size_t size = asset.sourceBytes.size();
        // The subtraction cannot wrap because the offset is checked first, whereas offset plus
        // length could. With 100 source bytes, offset 90 and length 20, 20 exceeds the 10 left and
        // the range is refused.
        if (range->offset > size || range->length > size - range->offset) {
            return std::nullopt;
        }
        return std::span<const std::byte>(asset.sourceBytes).subspan(range->offset, range->length);
    }
    return std::nullopt;
}

}  // namespace Gltf
