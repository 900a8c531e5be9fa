#pragma once
// Reads the header of the gzip member or zlib stream at the start of some bytes: its format, when the
// bytes start with a whole, valid header.

#include <cstddef>
#include <optional>
#include <span>

#include "compressed_file/file_reader.h"

namespace CompressedFile {

// Deflate's number in a gzip header's method byte and in the low nibble of a zlib header's first byte.
inline constexpr unsigned kDeflateMethod = 8;
// A gzip member's trailer, in bytes: the CRC-32 of its content, then the content's size modulo 2^32.
inline constexpr std::size_t kGzipTrailer = 8;

// The format (Gzip or Zlib) of the header the bytes start with. Nothing when the bytes end before the
// header does, or when they start no gzip or zlib header or one that no decoder may accept: a gzip
// header (RFC 1952) whose method is not deflate, with a reserved flag set or whose optional header CRC
// does not match; a zlib header (RFC 1950, as DetectCompression accepts it) that asks for a preset
// dictionary.
std::optional<Compression> ReadMemberHeader(std::span<const std::byte> bytes);

}  // namespace CompressedFile
