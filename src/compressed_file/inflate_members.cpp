#include "compressed_file/inflate_members.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "compressed_file/grown_size.h"
#include "compressed_file/member_header.h"

namespace CompressedFile {
namespace {

// 64 KiB: the smallest output, and the smallest step it grows by, so small content is not regrown often.
constexpr std::size_t kMinimumOutput = std::size_t{64} * 1024;
// Output bytes guessed per compressed byte: highly compressible content decompresses to many times its
// size, so the guess starts at four.
constexpr std::size_t kInitialExpansion = 4;
// The trailer is not checked until the whole member has been decompressed, so a forged one must not
// decide a large allocation: it is trusted up to this many times the stored size (clip data stores at
// about 1.5 to 1), and content that really expands more reaches its size by growing.
constexpr std::size_t kTrustedTrailerExpansion = 64;

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};
using Decompressor = std::unique_ptr<libdeflate_decompressor, DecompressorDeleter>;

// The size a gzip member's trailer records (modulo 2^32), when the content starts as gzip and the
// claim is within the trusted expansion of its length; nothing otherwise.
std::optional<std::size_t> GzipTrailerSize(std::span<const std::byte> compressed) {
    if (compressed.size() < kGzipTrailer || DetectCompression(compressed) != Compression::Gzip) {
        return std::nullopt;
    }
    std::size_t size = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        size |= std::to_integer<std::size_t>(compressed[compressed.size() - 4 + i]) << (8 * i);
    }
    if (size > compressed.size() * kTrustedTrailerExpansion) {
        return std::nullopt;
    }
    return size;
}

// A single gzip member states its decompressed size in its trailer, so the output is allocated once
// at the right size; the guess only grows when the trailer was not the whole story (several members,
// content of 4 GiB or more) or for zlib content, which records no size. Never more than `limit`.
std::size_t InitialOutputSize(std::span<const std::byte> compressed, std::size_t limit) {
    std::size_t guess = 0;
    if (const std::optional<std::size_t> trailerSize = GzipTrailerSize(compressed)) {
        guess = *trailerSize;
    } else {
        const std::size_t compressedSize = compressed.size();
        guess = compressedSize > limit / kInitialExpansion ? limit : compressedSize * kInitialExpansion;
    }
    return std::min(std::max(guess, kMinimumOutput), limit);
}

// One whole member from the start of `input` into `room`; on success `consumed` and `produced` say
// how much of each it took.
libdeflate_result DecompressMember(libdeflate_decompressor& decompressor, Compression format,
                                   std::span<const std::byte> input, std::span<std::byte> room,
                                   std::size_t& consumed, std::size_t& produced) {
    if (format == Compression::Gzip) {
        return libdeflate_gzip_decompress_ex(&decompressor, input.data(), input.size(), room.data(), room.size(),
                                             &consumed, &produced);
    }
    return libdeflate_zlib_decompress_ex(&decompressor, input.data(), input.size(), room.data(), room.size(),
                                         &consumed, &produced);
}

}  // namespace

InflateResult InflateMembers(std::span<const std::byte> compressed, std::size_t limit) {
    const Decompressor decompressor(libdeflate_alloc_decompressor());
    if (!decompressor) {
        return {ReadError::OutOfMemory, {}};
    }
    // Left uninitialised: the decompressor writes every byte that is kept.
    Budget::ByteBuffer output(InitialOutputSize(compressed, limit));
    std::size_t consumed = 0;
    std::size_t produced = 0;
    // Invariant: bytes [0, consumed) of the input are whole members, decompressed into bytes
    // [0, produced) of the output; produced <= output.size() <= limit.
    while (consumed < compressed.size()) {
        const std::span<const std::byte> rest = compressed.subspan(consumed);
        const std::optional<Compression> format = ReadMemberHeader(rest);
        if (!format) {
            return {ReadError::CorruptStream, {}};
        }
        const std::span<std::byte> room = std::span(output).subspan(produced);
        std::size_t memberIn = 0;
        std::size_t memberOut = 0;
        switch (DecompressMember(*decompressor, *format, rest, room, memberIn, memberOut)) {
            case LIBDEFLATE_SUCCESS:
                consumed += memberIn;
                produced += memberOut;
                break;
            case LIBDEFLATE_INSUFFICIENT_SPACE: {
                if (output.size() == limit) {
                    return {ReadError::TooLarge, {}};
                }
                // The member is decompressed again from its start into the larger output. Growing holds
                // the old and the new output at once, so the peak stays below twice the limit. reserve
                // asks for exactly this size, where resize alone may double the capacity.
                const std::size_t grown = GrownSize(output.size(), kMinimumOutput, limit);
                output.reserve(grown);
                output.resize(grown);
                break;
            }
            // Damaged or cut short: libdeflate does not tell the two apart, and neither does a reader.
            case LIBDEFLATE_BAD_DATA:
            // Reported only to a caller that does not ask for the output's size, as every call here does.
            case LIBDEFLATE_SHORT_OUTPUT: return {ReadError::CorruptStream, {}};
        }
    }
    // The content is held through the rest of loading and import: room a size guess left over is
    // given back, by a copy of at most the limit; a trailer that gave the size left none.
    output.resize(produced);
    output.shrink_to_fit();
    return {ReadError::None, std::move(output)};
}

}  // namespace CompressedFile
