#include "gltf/glb_container.h"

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

void AppendChunk(std::vector<std::byte>& out, std::uint32_t type, std::span<const std::byte> data, std::byte padding) {
    const std::size_t paddingLength = (4 - data.size() % 4) % 4;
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

}  // namespace gltf
