#pragma once
// Compresses test inputs with zlib, in the two stored forms the loader detects.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace fixture {

enum class Storage { Plain, Gzip, Zlib };

// level: zlib's deflate level; the stored second byte of a zlib stream follows it (1: 0x01, 2 to 5:
// 0x5E, 6: 0x9C, 7 to 9: 0xDA).
std::vector<std::byte> GzipBytes(std::span<const std::byte> bytes, int level = 9);
std::vector<std::byte> ZlibBytes(std::span<const std::byte> bytes, int level = 9);
// zlib's own gzip decoder: the content when `compressed` is exactly one complete gzip member.
std::optional<std::vector<std::byte>> GunzipSingleMember(std::span<const std::byte> compressed);
// Plain returns a copy.
std::vector<std::byte> Compress(std::span<const std::byte> bytes, Storage storage);

}  // namespace fixture
