#include "gltf/parse_glb.h"

#include <algorithm>
#include <cstdint>

#include "gltf/glb_container.h"
#include "gltf/little_endian.h"

namespace gltf::parse {
namespace {

GlbReadResult Fail() { return {ParseError::InvalidGlb, {}}; }

}  // namespace

ContentKind DetectContent(std::span<const std::byte> bytes) {
    // The magic with nothing behind the 12-byte header is not taken for a container.
    if (bytes.size() > kGlbHeaderSize && ReadU32(bytes.data()) == kGlbMagic) {
        return ContentKind::Glb;
    }
    const auto head = bytes.first(std::min<std::size_t>(bytes.size(), 4));
    if (std::find(head.begin(), head.end(), std::byte{'{'}) != head.end()) {
        return ContentKind::Json;
    }
    return ContentKind::Unknown;
}

GlbReadResult ReadGlbLayout(std::span<const std::byte> bytes) {
    if (bytes.size() < kGlbHeaderSize || ReadU32(bytes.data()) != kGlbMagic ||
        ReadU32(bytes.data() + 4) != kGlbVersion) {
        return Fail();
    }
    const std::size_t end = ReadU32(bytes.data() + 8);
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
        const std::size_t length = ReadU32(bytes.data() + offset);
        const std::uint32_t type = ReadU32(bytes.data() + offset + 4);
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
