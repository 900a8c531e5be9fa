#pragma once
// The two deflate encoders set side by side, each writing one gzip member of a buffer in one call:
// libdeflate at the library's level and zlib at its default level, as the library wrote before.

#include <cstddef>
#include <span>

namespace bench {

// The member's length; each throws when its encoder fails or the input is too large for it.
std::size_t LibdeflateGzipSize(std::span<const std::byte> content);
std::size_t ZlibGzipSize(std::span<const std::byte> content);

}  // namespace bench
