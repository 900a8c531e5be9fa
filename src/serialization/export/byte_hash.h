#pragma once
// A fast 64-bit hash of a byte array, used to find candidate arrays with the same bytes. Equal bytes
// give equal hashes; different bytes may collide, so a hash match is always confirmed byte for byte.

#include <cstddef>
#include <cstdint>
#include <span>

namespace Serialization {

std::uint64_t HashBytes(std::span<const std::byte> bytes);

}  // namespace Serialization
