#include "compressed_file/file_reader.h"
#include "compressed_file/member_header.h"

namespace CompressedFile {
namespace {

// A zlib header is CMF then FLG: CM, CMF's low nibble, is 8 (deflate); CINFO, its high nibble, is the
// window size's base-2 logarithm minus 8, at most 7; and CMF * 256 + FLG is a multiple of 31. Every
// deflate level and window size writes such a header, so the rule itself is the test, not a list of
// the pairs one encoder happens to write. A header with FDICT (bit 5 of FLG) set passes too: the
// stream is zlib but needs a preset dictionary that no file carries, and decoding refuses it as corrupt.
//
// No text or binary glTF can pass: CM 8 needs a first byte ending in hex 8, whereas JSON starts with
// '{' (0x7B, CM 11) or whitespace (0x20, 0x09, 0x0A, 0x0D: CM 0, 9, 10, 13), a UTF-8 byte-order mark
// starts with 0xEF (CM 15), and GLB with 'g' (0x67, CM 7).
bool IsZlibHeader(unsigned cmf, unsigned flg) {
    constexpr unsigned kLargestWindowInfo = 7;
    return (cmf & 0x0F) == kDeflateMethod && (cmf >> 4) <= kLargestWindowInfo && (cmf * 256 + flg) % 31 == 0;
}

}  // namespace

Compression DetectCompression(std::span<const std::byte> head) {
    if (head.size() < 2) {
        return Compression::None;
    }
    const auto first = std::to_integer<unsigned>(head[0]);
    const auto second = std::to_integer<unsigned>(head[1]);
    if (first == 0x1F && second == 0x8B) {
        return Compression::Gzip;
    }
    if (IsZlibHeader(first, second)) {
        return Compression::Zlib;
    }
    return Compression::None;
}

}  // namespace CompressedFile
