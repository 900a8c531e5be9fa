#pragma once
// Compresses test inputs with zlib, in the two stored forms the loader detects.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <zlib.h>

namespace fixture {

enum class Storage { Plain, Gzip, Zlib };

// level: zlib's deflate level; the stored second byte of a zlib stream follows it (1: 0x01, 2 to 5:
// 0x5E, 6: 0x9C, 7 to 9: 0xDA).
std::vector<std::byte> GzipBytes(std::span<const std::byte> bytes, int level = 9);
std::vector<std::byte> ZlibBytes(std::span<const std::byte> bytes, int level = 9);
// `bytes` deflated in one call at `level` with zlib's `windowBits` (8 to 15: a zlib stream; 16 more:
// a gzip member). `prepare`, when given, runs between deflateInit2 and deflate, to set a gzip header or
// a preset dictionary, and returns zlib's status.
std::vector<std::byte> DeflateBytes(std::span<const std::byte> bytes, int level, int windowBits,
                                    const std::function<int(z_stream&)>& prepare = {});
// zlib's own gzip decoder: the content when `compressed` is exactly one complete gzip member.
std::optional<std::vector<std::byte>> GunzipSingleMember(std::span<const std::byte> compressed);
// Plain returns a copy.
std::vector<std::byte> Compress(std::span<const std::byte> bytes, Storage storage);

}  // namespace fixture
