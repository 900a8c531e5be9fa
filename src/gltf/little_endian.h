#pragma once
// Little-endian integers, the byte order of every number in the GLB container and in glTF buffers;
// assembled byte by byte, so the machine's own byte order does not matter.

#include <cstddef>
#include <cstdint>

namespace Gltf {

// The `size` bytes at `bytes`, 1 to 8 of them, least significant first.
inline std::uint64_t ReadLittleEndian(const std::byte* bytes, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value |= std::to_integer<std::uint64_t>(bytes[i]) << (8 * i);
    }
    return value;
}

inline std::uint32_t ReadU32(const std::byte* bytes) { return static_cast<std::uint32_t>(ReadLittleEndian(bytes, 4)); }

inline void WriteU32(std::byte* out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        *out++ = static_cast<std::byte>((value >> shift) & 0xFFu);
    }
}

}  // namespace Gltf
