#pragma once
// Reads the header of the gzip member or zlib stream at the start of some bytes: its format, its
// length and the length of its trailer, or why it is not a header at all.

#include <cstddef>
#include <span>

#include "compressed_file/file_reader.h"

namespace compressed_file {

// Deflate's number in a gzip header's method byte and in the low nibble of a zlib header's first byte.
inline constexpr unsigned kDeflateMethod = 8;
// A gzip member's trailer, in bytes: the CRC-32 of its content, then the content's size modulo 2^32.
inline constexpr std::size_t kGzipTrailer = 8;

enum class HeaderState {
    Complete,  // a whole, valid header
    Cut,       // the bytes end before the header does
    Invalid,   // not a gzip or zlib header, or one that no decoder may accept
};

struct MemberHeader {
    HeaderState state = HeaderState::Invalid;
    Compression format = Compression::None;  // Gzip or Zlib when Complete
    std::size_t size = 0;                    // header bytes before the deflate data, when Complete
    std::size_t trailerSize = 0;             // checksum (and, for gzip, size) bytes after the deflate data
};

// A gzip header (RFC 1952) is Invalid when its method is not deflate, a reserved flag is set or its
// optional header CRC does not match; a zlib header (RFC 1950, as DetectCompression accepts it) when
// it asks for a preset dictionary. Fewer than two bytes are Cut: too few to tell what they start.
MemberHeader ReadMemberHeader(std::span<const std::byte> bytes);

}  // namespace compressed_file
