#include "gltf/glb_container.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace gltf {
namespace {

constexpr std::uint64_t kMaxGlbLength = std::numeric_limits<std::uint32_t>::max();

// A chunk's length including its padding to a multiple of four; nothing when that exceeds the
// largest GLB length, so that the sums below cannot overflow.
std::optional<std::uint64_t> PaddedChunkLength(std::size_t length) {
    if (length > kMaxGlbLength) {
        return std::nullopt;
    }
    const std::uint64_t wide = length;
    return wide + (4 - wide % 4) % 4;
}

void AppendUint32(std::vector<std::byte>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::byte>((value >> shift) & 0xFFu));
    }
}

void StoreUint32(std::byte* out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        *out++ = static_cast<std::byte>((value >> shift) & 0xFFu);
    }
}

std::size_t PaddingLength(std::size_t length) { return (4 - length % 4) % 4; }

void AppendChunk(std::vector<std::byte>& out, std::uint32_t type, std::span<const std::byte> data, std::byte padding) {
    const std::size_t paddingLength = PaddingLength(data.size());
    AppendUint32(out, static_cast<std::uint32_t>(data.size() + paddingLength));
    AppendUint32(out, type);
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), paddingLength, padding);
}

}  // namespace

std::optional<std::uint32_t> GlbTotalLength(std::size_t jsonLength, std::optional<std::size_t> binaryLength) {
    const std::optional<std::uint64_t> jsonChunk = PaddedChunkLength(jsonLength);
    if (!jsonChunk) {
        return std::nullopt;
    }
    std::uint64_t total = kGlbHeaderSize + kGlbChunkHeaderSize + *jsonChunk;
    if (binaryLength) {
        const std::optional<std::uint64_t> binaryChunk = PaddedChunkLength(*binaryLength);
        if (!binaryChunk) {
            return std::nullopt;
        }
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
    AppendUint32(out, kGlbMagic);
    AppendUint32(out, kGlbVersion);
    AppendUint32(out, totalLength);
    AppendChunk(out, kGlbJsonChunkType, std::as_bytes(std::span<const char>(json)), std::byte{0x20});
    if (binary) {
        AppendChunk(out, kGlbBinaryChunkType, *binary, std::byte{0});
    }
    return out;
}

void AssembleGlbAroundBinary(std::string_view json, std::vector<std::byte>& binary, std::uint32_t totalLength) {
    const std::size_t dataLength = binary.size();
    const std::size_t jsonChunkLength = json.size() + PaddingLength(json.size());
    const std::size_t dataOffset = kGlbHeaderSize + kGlbChunkHeaderSize + jsonChunkLength + kGlbChunkHeaderSize;
    binary.resize(totalLength);
    std::byte* out = binary.data();
    std::memmove(out + dataOffset, out, dataLength);
    std::fill(out + dataOffset + dataLength, out + totalLength, std::byte{0});

    StoreUint32(out, kGlbMagic);
    StoreUint32(out + 4, kGlbVersion);
    StoreUint32(out + 8, totalLength);
    StoreUint32(out + kGlbHeaderSize, static_cast<std::uint32_t>(jsonChunkLength));
    StoreUint32(out + kGlbHeaderSize + 4, kGlbJsonChunkType);
    std::byte* const jsonText = out + kGlbHeaderSize + kGlbChunkHeaderSize;
    std::memcpy(jsonText, json.data(), json.size());
    std::fill(jsonText + json.size(), jsonText + jsonChunkLength, std::byte{0x20});
    std::byte* const binaryHeader = jsonText + jsonChunkLength;
    StoreUint32(binaryHeader, static_cast<std::uint32_t>(dataLength + PaddingLength(dataLength)));
    StoreUint32(binaryHeader + 4, kGlbBinaryChunkType);
}

}  // namespace gltf
