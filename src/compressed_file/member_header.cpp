/*
 * Checks that some bytes begin with a whole, acceptable gzip or zlib header and returns which
 * format it is. ReadMemberHeader branches on what DetectCompression answers: gzip bytes go on to
 * ReadGzipHeader, which walks the optional fields in their stored order, while a zlib header needs
 * one more flag test. Nothing is decompressed, and the header's length is not returned.
 */
#include "compressed_file/member_header.h"

#include <libdeflate.h>

#include <cstdint>

namespace CompressedFile {
namespace {

constexpr std::size_t kGzipFixedHeader = 10;

constexpr unsigned kGzipHeaderCrc = 0x02;
constexpr unsigned kGzipExtra = 0x04;
constexpr unsigned kGzipName = 0x08;
constexpr unsigned kGzipComment = 0x10;
constexpr unsigned kGzipReservedFlags = 0xE0;
constexpr unsigned kZlibPresetDictionary = 0x20;

// Does no bounds check: the caller must have made sure that offset < bytes.size().
unsigned ByteAt(std::span<const std::byte> bytes, std::size_t offset) {
    return std::to_integer<unsigned>(bytes[offset]);
}

std::optional<Compression> ReadGzipHeader(std::span<const std::byte> bytes) {
    // The size test comes first, so that bytes 2 and 3 exist when they are read.
    if (bytes.size() < kGzipFixedHeader || ByteAt(bytes, 2) != kDeflateMethod ||
        (ByteAt(bytes, 3) & kGzipReservedFlags) != 0) {
        return std::nullopt;
    }
    const unsigned flags = ByteAt(bytes, 3);
    // Invariant: bytes [0, end) are header fields read so far, end <= bytes.size().
    std::size_t end = kGzipFixedHeader;
    if ((flags & kGzipExtra) != 0) {
        // Cannot wrap below zero, since end <= bytes.size().
        if (bytes.size() - end < 2) {
            return std::nullopt;
        }
        // Low byte first: 0x34 then 0x12 gives 0x34 | 0x1200 = 0x1234, or 4660 bytes to skip.
        const std::size_t extraLength = ByteAt(bytes, end) | ByteAt(bytes, end + 1) << 8;
        end += 2;
        if (bytes.size() - end < extraLength) {
            return std::nullopt;
        }
        end += extraLength;
    }
    // The file name and the comment each end at a zero byte.
    for (const unsigned field : {kGzipName, kGzipComment}) {
        if ((flags & field) == 0) {
            continue;
        }
        while (end < bytes.size() && bytes[end] != std::byte{0}) {
            ++end;
        }
        // No zero byte was found, so the field is cut short.
        if (end == bytes.size()) {
            return std::nullopt;
        }
        ++end;
    }
    if ((flags & kGzipHeaderCrc) != 0) {
        if (bytes.size() - end < 2) {
            return std::nullopt;
        }
        // The low 16 bits of the CRC-32 of every header byte before it.
        const std::uint32_t crc = libdeflate_crc32(0, bytes.data(), end);
        if ((ByteAt(bytes, end) | ByteAt(bytes, end + 1) << 8) != (crc & 0xFFFF)) {
            return std::nullopt;
        }
    }
    return Compression::Gzip;
}

}  // namespace

std::optional<Compression> ReadMemberHeader(std::span<const std::byte> bytes) {
    // Both formats need two bytes; the zlib case below reads byte 1 without another check.
    if (bytes.size() < 2) {
        return std::nullopt;
    }
    switch (DetectCompression(bytes)) {
        case Compression::Gzip: return ReadGzipHeader(bytes);
        case Compression::Zlib:
            if ((ByteAt(bytes, 1) & kZlibPresetDictionary) != 0) {
                return std::nullopt;
            }
            return Compression::Zlib;
        case Compression::None: break;
    }
    return std::nullopt;
}

}  // namespace CompressedFile
