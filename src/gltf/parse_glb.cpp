#include "gltf/parse_glb.h"

#include <algorithm>
#include <cstdint>

#include "gltf/glb_container.h"

namespace gltf::parse {
namespace {

// The caller guarantees four readable bytes at `offset`.
std::uint32_t ReadU32(std::span<const std::byte> bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= std::to_integer<std::uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return value;
}

GlbReadResult Fail() { return {ParseError::InvalidGlb, {}}; }

}  // namespace

ContentKind DetectContent(std::span<const std::byte> bytes) {
    if (bytes.size() >= 13 && ReadU32(bytes, 0) == kGlbMagic) {
        return ContentKind::Glb;
    }
    const auto head = bytes.first(std::min<std::size_t>(bytes.size(), 4));
    if (std::find(head.begin(), head.end(), std::byte{'{'}) != head.end()) {
        return ContentKind::Json;
    }
    return ContentKind::Unknown;
}

GlbReadResult ReadGlbLayout(std::span<const std::byte> bytes) {
    if (bytes.size() < kGlbHeaderSize || ReadU32(bytes, 0) != kGlbMagic || ReadU32(bytes, 4) != kGlbVersion) {
        return Fail();
    }
    const std::size_t end = ReadU32(bytes, 8);
    if (end > bytes.size() || end < kGlbHeaderSize + kGlbChunkHeaderSize) {
        return Fail();
    }

    // Every chunk header and body is checked against the room left before `end`, by subtraction, so
    // no sum can wrap.
    GlbLayout layout;
    std::size_t offset = kGlbHeaderSize;
    for (std::size_t chunk = 0; offset < end; ++chunk) {
        if (end - offset < kGlbChunkHeaderSize) {
            return Fail();
        }
        const std::size_t length = ReadU32(bytes, offset);
        const std::uint32_t type = ReadU32(bytes, offset + 4);
        const std::size_t body = offset + kGlbChunkHeaderSize;
        if (length > end - body) {
            return Fail();
        }
        if (chunk == 0 && type != kGlbJsonChunkType) {
            return Fail();
        }
        if (chunk == 0) {
            layout.json = {body, length};
        } else if (chunk == 1 && type == kGlbBinaryChunkType) {
            layout.binary = SourceRange{body, length};
        }
        offset = body + length;
    }
    return {ParseError::None, layout};
}

}  // namespace gltf::parse
