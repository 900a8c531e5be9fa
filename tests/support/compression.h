#pragma once
// Compresses test inputs with zlib, in the two stored forms the loader detects.

#include <cstddef>
#include <span>
#include <vector>

namespace fixture {

enum class Storage { Plain, Gzip, Zlib };

std::vector<std::byte> GzipBytes(std::span<const std::byte> bytes);
std::vector<std::byte> ZlibBytes(std::span<const std::byte> bytes);
// Plain returns a copy.
std::vector<std::byte> Compress(std::span<const std::byte> bytes, Storage storage);

}  // namespace fixture
