#pragma once
// Compressed and uncompressed test contents for the compressed-file suite, made with zlib directly.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace compressed_file_test {

// A zlib stream (window bits 15) or a gzip member (window bits 31) at the given deflate level; zlib's
// second header byte follows the level (1: 0x01, 2 to 5: 0x5E, 6: 0x9C, 7 to 9: 0xDA).
std::vector<std::byte> ZlibStream(std::span<const std::byte> content, int level);
std::vector<std::byte> GzipMember(std::span<const std::byte> content);

// A gzip member whose header carries every optional field: an extra field, a file name, a comment
// and the header's own CRC-16, which ends the header at byte `headerSize`.
struct FramedMember {
    std::vector<std::byte> bytes;
    std::size_t headerSize = 0;
};
FramedMember GzipMemberWithHeaderFields(std::span<const std::byte> content);

// `head` followed by `count` copies of `fill`, as one gzip member or one zlib stream. The run is
// deflated block by block and never held whole: a gigabyte of zeros stores in about a megabyte.
std::vector<std::byte> GzipMemberOfRun(std::span<const std::byte> head, std::byte fill, std::size_t count);
std::vector<std::byte> ZlibStreamOfRun(std::span<const std::byte> head, std::byte fill, std::size_t count);

// Bytes deflate cannot shrink, so their gzip member spans many output blocks.
std::vector<std::byte> RandomBytes(std::size_t size, std::uint64_t seed);
// Text-like bytes that compress by orders of magnitude.
std::vector<std::byte> RepetitiveBytes(std::size_t size);

std::vector<std::byte> Concatenated(std::span<const std::byte> first, std::span<const std::byte> second);

}  // namespace compressed_file_test
