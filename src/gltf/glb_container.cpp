/*
 * Computes the size of a GLB and lays out its header and chunks, either in a new vector or inside
 * the one that already holds the binary data. GlbTotalLength has to run first: its success is what
 * makes the 32-bit casts in both assembly functions lossless. The two assemblers must produce the
 * same layout, so a change to one belongs in the other too.
 */
#include "gltf/glb_container.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "gltf/little_endian.h"

namespace Gltf {
namespace {

// Bytes: the header stores the total length in a 32-bit field.
constexpr std::uint64_t kMaxGlbLength = std::numeric_limits<std::uint32_t>::max();

// Every chunk is a multiple of four bytes long.
std::size_t PaddingLength(std::size_t length) { return (4 - length % 4) % 4; }

// A chunk's length including its padding; nothing when that exceeds the largest GLB length, so that
// the sums below cannot overflow.
std::optional<std::uint64_t> PaddedChunkLength(std::size_t length) {
    if (length > kMaxGlbLength) {
        return std::nullopt;
    }
    // Widened before the addition, since padding can carry the sum past 32 bits: 4294967295 gains
    // one byte and becomes 4294967296.
    return static_cast<std::uint64_t>(length) + PaddingLength(length);
}

void AppendU32(std::vector<std::byte>& out, std::uint32_t value) {
    const std::size_t at = out.size();
    out.resize(at + 4);
    WriteU32(out.data() + at, value);
}

void AppendChunk(std::vector<std::byte>& out, std::uint32_t type, std::span<const std::byte> data, std::byte padding) {
    const std::size_t paddingLength = PaddingLength(data.size());
    // The stored chunk length includes the padding, so 5 bytes of data are recorded as 8.
    AppendU32(out, static_cast<std::uint32_t>(data.size() + paddingLength));
    AppendU32(out, type);
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), paddingLength, padding);
}

}  // namespace

std::optional<std::uint32_t> GlbTotalLength(std::size_t jsonLength, std::optional<std::size_t> binaryLength) {
    const std::optional<std::uint64_t> jsonChunk = PaddedChunkLength(jsonLength);
    if (!jsonChunk) {
        return std::nullopt;
    }
    // With 5 bytes of JSON and 3 of binary data, the total is 12 + 8 + 8 for the header and JSON
    // chunk, then 8 + 4 for the binary chunk: 40.
    std::uint64_t total = kGlbHeaderSize + kGlbChunkHeaderSize + *jsonChunk;
    if (binaryLength) {
        const std::optional<std::uint64_t> binaryChunk = PaddedChunkLength(*binaryLength);
        if (!binaryChunk) {
            return std::nullopt;
        }
        // An empty binary chunk still adds its 8-byte header, unlike an absent one.
        total += kGlbChunkHeaderSize + *binaryChunk;
    }
    if (total > kMaxGlbLength) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(total);
}

std::vector<std::byte> AssembleGlb(std::string_view json, std::optional<std::span<const std::byte>> binary,
                                   std::uint32_t totalLength) {
    std::vector<std::byte> out;
    out.reserve(totalLength);
    AppendU32(out, kGlbMagic);
    AppendU32(out, kGlbVersion);
    AppendU32(out, totalLength);
    AppendChunk(out, kGlbJsonChunkType, std::as_bytes(std::span<const char>(json)), std::byte{0x20});
    if (binary) {
        AppendChunk(out, kGlbBinaryChunkType, *binary, std::byte{0});
    }
    return out;
}

void AssembleGlbAroundBinary(std::string_view json, std::vector<std::byte>& binary, std::uint32_t totalLength) {
    // Taken before the resize, after which size() no longer tells how much data there is.
    const std::size_t dataLength = binary.size();
    const std::size_t jsonChunkLength = json.size() + PaddingLength(json.size());
    // For 5 bytes of JSON this is 12 + 8 + 8 + 8 = 36, where the binary data begins.
    const std::size_t dataOffset = kGlbHeaderSize + kGlbChunkHeaderSize + jsonChunkLength + kGlbChunkHeaderSize;
    binary.resize(totalLength);
    // Fetched after the resize, which may move the vector's storage.
    std::byte* out = binary.data();
    // The data moves before anything is written at the front, where it still lies. Source and
    // destination overlap when the data is longer than dataOffset, which memmove allows and memcpy
    // does not.
    std::memmove(out + dataOffset, out, dataLength);
    std::fill(out + dataOffset + dataLength, out + totalLength, std::byte{0});

    WriteU32(out, kGlbMagic);
    WriteU32(out + 4, kGlbVersion);
    WriteU32(out + 8, totalLength);
    WriteU32(out + kGlbHeaderSize, static_cast<std::uint32_t>(jsonChunkLength));
    WriteU32(out + kGlbHeaderSize + 4, kGlbJsonChunkType);
    std::byte* const jsonText = out + kGlbHeaderSize + kGlbChunkHeaderSize;
    std::memcpy(jsonText, json.data(), json.size());
    // These bytes may still hold old binary data from before the move, so the padding has to be
    // written explicitly.
    std::fill(jsonText + json.size(), jsonText + jsonChunkLength, std::byte{0x20});
    std::byte* const binaryHeader = jsonText + jsonChunkLength;
    WriteU32(binaryHeader, static_cast<std::uint32_t>(dataLength + PaddingLength(dataLength)));
    WriteU32(binaryHeader + 4, kGlbBinaryChunkType);
}

}  // namespace Gltf
