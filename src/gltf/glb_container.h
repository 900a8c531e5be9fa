#pragma once
// The GLB container: a 12-byte header, the JSON chunk padded with spaces and, when present, the
// binary chunk padded with zeros, every chunk a multiple of four bytes long.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Gltf {

inline constexpr std::uint32_t kGlbMagic = 0x46546C67;  // "glTF"
inline constexpr std::uint32_t kGlbVersion = 2;
inline constexpr std::uint32_t kGlbJsonChunkType = 0x4E4F534A;    // "JSON"
inline constexpr std::uint32_t kGlbBinaryChunkType = 0x004E4942;  // "BIN\0"
inline constexpr std::size_t kGlbHeaderSize = 12;      // bytes: magic, version and total length
inline constexpr std::size_t kGlbChunkHeaderSize = 8;  // bytes: chunk length and type

// The total length of a GLB whose JSON text and binary data have the given lengths (no binary chunk
// when binaryLength is absent), or nothing when it does not fit the header's 32-bit length field.
[[nodiscard]] std::optional<std::uint32_t> GlbTotalLength(std::size_t jsonLength, std::optional<std::size_t> binaryLength);

// The complete container. totalLength is GlbTotalLength of the two lengths; the output is reserved
// once at that size and the binary data is copied once.
std::vector<std::byte> AssembleGlb(std::string_view json, std::optional<std::span<const std::byte>> binary,
                                   std::uint32_t totalLength);

// The same container built inside `binary`, which holds the binary chunk's data on entry and the whole
// GLB on return: the data moves up behind the header and the JSON chunk, so it is never held twice
// (the vector reallocates only when its capacity is below totalLength).
void AssembleGlbAroundBinary(std::string_view json, std::vector<std::byte>& binary, std::uint32_t totalLength);

}  // namespace Gltf
