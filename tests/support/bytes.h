#pragma once
// Byte helpers for building test inputs.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "budget/byte_buffer.h"

namespace Budget {

// The same bytes, whatever either buffer's allocator (found by argument-dependent lookup, also by gtest).
inline bool operator==(const ByteBuffer& a, const std::vector<std::byte>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace Budget

namespace fixture {

// A copy of `bytes` in the buffer type a file's content is read, parsed and held in.
inline Budget::ByteBuffer ToByteBuffer(std::span<const std::byte> bytes) { return {bytes.begin(), bytes.end()}; }


std::vector<std::byte> AsBytes(std::string_view text);

// The in-memory bytes of trivially copyable values (little-endian on every platform we build for).
template <typename T>
std::vector<std::byte> ToBytes(const std::vector<T>& values) {
    std::vector<std::byte> bytes(values.size() * sizeof(T));
    if (!bytes.empty()) {
        std::memcpy(bytes.data(), values.data(), bytes.size());
    }
    return bytes;
}

// `times` copies of `part`, one after another.
std::vector<std::byte> Repeated(std::span<const std::byte> part, std::size_t times);

// Little-endian 32-bit write at `offset`; the four bytes must lie inside `bytes`.
void SetU32(std::vector<std::byte>& bytes, std::size_t offset, std::uint32_t value);

// Standard base64 with '=' padding.
std::string Base64(std::span<const std::byte> bytes);

}  // namespace fixture
