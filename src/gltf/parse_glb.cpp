/*
 * Decides from the first bytes whether a file is a GLB container or JSON text, words the reason
 * when it is neither, and finds the JSON and binary chunks of a container. DescribeUnknownContent
 * and ReadGlbLayout both go through HeaderFault, so a wrong version or length reads the same from
 * either. No bytes are copied: the layout holds offsets and lengths that count from the start of
 * the file, and nothing is kept between calls.
 */
#include "gltf/parse_glb.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "gltf/byte_order_mark.h"
#include "gltf/glb_container.h"
#include "gltf/little_endian.h"

namespace Gltf::Parsing {
namespace {

GlbReadResult Fail(FaultKind kind, std::string text) { return {ParseError::InvalidGlb, {kind, std::move(text)}, {}}; }

// A chunk type as its four characters when they are printable, else in hexadecimal.
std::string ChunkTypeName(std::uint32_t type) {
    std::string name;
    for (int shift = 0; shift < 32; shift += 8) {
        // The lowest byte comes first in the file, so 0x4E4F534A gives J, S, O, N in turn.
        const auto c = static_cast<unsigned char>((type >> shift) & 0xFF);
        // Zero is accepted only as the last byte, so 0x004E4942 gives "BIN"; an earlier zero
        // counts as unprintable.
        if (c == 0 && shift == 24 && !name.empty()) {
            break;  // "BIN\0"
        }
        if (c < 0x20 || c > 0x7E) {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            std::string hex = "0x";
            // One unprintable byte turns the whole type into eight digits, leading zeros included:
            // type 1 reads 0x00000001, and the characters gathered so far are dropped.
            for (int digit = 28; digit >= 0; digit -= 4) {
                hex += kDigits[(type >> digit) & 0xF];
            }
            return hex;
        }
        name += static_cast<char>(c);
    }
    return name;
}

// The header's faults that need no chunk: a version other than 2, or a length too short for the JSON
// chunk's header. Empty when the header is right.
std::string HeaderFault(std::span<const std::byte> bytes) {
    // Bytes 4 to 11 are read here without a size check, so callers must first make sure the whole
    // 12-byte header is present.
    const std::uint32_t version = ReadU32(bytes.data() + 4);
    if (version != kGlbVersion) {
        return "a GLB of version " + std::to_string(version) + " (only version 2 is supported)";
    }
    const std::uint32_t length = ReadU32(bytes.data() + 8);
    // This lower bound also guarantees ReadGlbLayout at least one pass through its chunk loop, so
    // a layout it returns without error has its JSON range set.
    if (length < kGlbHeaderSize + kGlbChunkHeaderSize) {
        return "a GLB whose header gives a length of " + std::to_string(length) + " bytes, too short to hold a chunk";
    }
    return {};
}

}  // namespace

ContentKind DetectContent(std::span<const std::byte> bytes) {
    // The magic with nothing behind the 12-byte header is not taken for a container.
    if (bytes.size() > kGlbHeaderSize && ReadU32(bytes.data()) == kGlbMagic) {
        return ContentKind::Glb;
    }
    // first() must not be asked for more bytes than the span holds, hence the minimum for files
    // shorter than 4 bytes.
    const auto head = bytes.first(std::min<std::size_t>(bytes.size(), 4));
    if (std::find(head.begin(), head.end(), std::byte{'{'}) != head.end()) {
        return ContentKind::Json;
    }
    return ContentKind::Unknown;
}

ParseFault DescribeUnknownContent(std::span<const std::byte> bytes) {
    if (bytes.empty()) {
        return {FaultKind::EmptyFile, "the file is empty"};
    }
    // Files of 4 to 11 bytes show the magic but not all of the version and length, so they are
    // answered before HeaderFault could read past their end.
    if (bytes.size() >= 4 && bytes.size() < kGlbHeaderSize && ReadU32(bytes.data()) == kGlbMagic) {
        return {FaultKind::GlbTruncated, "a GLB cut short at byte " + std::to_string(bytes.size()) + " of its " +
                                             std::to_string(kGlbHeaderSize) + "-byte header"};
    }
    if (bytes.size() >= kGlbHeaderSize && ReadU32(bytes.data()) == kGlbMagic) {
        if (std::string fault = HeaderFault(bytes); !fault.empty()) {
            return {FaultKind::GlbHeader, std::move(fault)};
        }
        // DetectContent takes 13 bytes or more with the magic for a GLB, so content it found
        // Unknown has exactly 12 bytes here.
        return {FaultKind::GlbTruncated, "a GLB header with no chunk after it"};
    }
    const std::span<const std::byte> text = WithoutByteOrderMark(bytes);
    const auto first = std::find_if(text.begin(), text.end(), [](std::byte b) {
        return b != std::byte{' '} && b != std::byte{'\t'} && b != std::byte{'\n'} && b != std::byte{'\r'};
    });
    // Text that is empty or all whitespace leaves first at the end, which must be ruled out before
    // it is dereferenced.
    if (first != text.end() && *first == std::byte{'['}) {
        return {FaultKind::JsonNotObject, "its JSON is an array, where glTF is an object"};
    }
    return {FaultKind::UnknownContent, "its first 4 bytes hold neither \"{\" nor the GLB magic \"glTF\""};
}

GlbReadResult ReadGlbLayout(std::span<const std::byte> bytes) {
    if (bytes.size() < kGlbHeaderSize || ReadU32(bytes.data()) != kGlbMagic) {
        return Fail(FaultKind::GlbHeader, "no GLB header (\"glTF\" magic, version and length)");
    }
    if (std::string fault = HeaderFault(bytes); !fault.empty()) {
        return Fail(FaultKind::GlbHeader, std::move(fault));
    }
    // The declared length bounds the walk rather than the file size; bytes after it are ignored.
    const std::size_t end = ReadU32(bytes.data() + 8);
    if (end > bytes.size()) {
        return Fail(FaultKind::GlbTruncated,
                    "a GLB cut short at byte " + std::to_string(bytes.size()) + " of " + std::to_string(end));
    }

    // Every chunk header and body is checked against the room left before `end`, by subtraction, so
    // no sum can wrap.
    GlbLayout layout;
    std::size_t offset = kGlbHeaderSize;
    for (std::size_t chunk = 0; offset < end; ++chunk) {
        if (end - offset < kGlbChunkHeaderSize) {
            return Fail(FaultKind::GlbChunk, "a GLB chunk header at byte " + std::to_string(offset) +
                                                 " runs past the container's end at byte " + std::to_string(end));
        }
        const std::size_t length = ReadU32(bytes.data() + offset);
        const std::uint32_t type = ReadU32(bytes.data() + offset + 4);
        const std::size_t body = offset + kGlbChunkHeaderSize;
        // The check above keeps body at or below end, so the subtraction cannot wrap. With end 40
        // and body 20, a length of 20 fits and 21 is refused.
        if (length > end - body) {
            return Fail(FaultKind::GlbChunk, "GLB chunk " + std::to_string(chunk) + " (" + ChunkTypeName(type) +
                                                 ") of " + std::to_string(length) + " bytes at byte " +
                                                 std::to_string(body) + " runs past the container's end at byte " +
                                                 std::to_string(end));
        }
        if (chunk == 0 && type != kGlbJsonChunkType) {
            return Fail(FaultKind::GlbChunk, "the GLB's first chunk is " + ChunkTypeName(type) + ", not JSON");
        }
        if (chunk == 0) {
            layout.json = {body, length};
        } else if (chunk == 1 && type == kGlbBinaryChunkType) {
            layout.binary = SourceRange{body, length};
        }
        // Even an empty chunk moves the offset past its header, so the loop always ends.
        offset = body + length;
    }
    return {ParseError::None, {}, layout};
}

}  // namespace Gltf::Parsing
