#include "compressed_file/inflate_members.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace compressed_file {
namespace {

// Window bits 15 plus 32: zlib detects a zlib or a gzip header by itself, member by member.
constexpr int kAutoDetectWindowBits = 15 + 32;
constexpr std::size_t kMinimumOutput = std::size_t{64} * 1024;
// Highly compressible content decompresses to many times its size; start with a guess of four.
constexpr std::size_t kInitialExpansion = 4;
// The trailer is not checked until the whole member has been inflated, so a forged one must not
// decide a large allocation: it is trusted up to this many times the stored size (clip data stores at
// about 1.5 to 1), and content that really expands more reaches its size by growing.
constexpr std::size_t kTrustedTrailerExpansion = 64;
constexpr std::size_t kGzipTrailerSize = 8;
constexpr std::size_t kMaxChunk = std::numeric_limits<uInt>::max();

// Owns an inflate stream so that every return path ends it.
class InflateStream {
public:
    InflateStream() { status_ = inflateInit2(&stream_, kAutoDetectWindowBits); }
    ~InflateStream() {
        if (status_ == Z_OK) {
            inflateEnd(&stream_);
        }
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    int initStatus() const { return status_; }
    z_stream& get() { return stream_; }

private:
    z_stream stream_{};
    int status_ = Z_STREAM_ERROR;
};

// The size a gzip member's trailer records (modulo 2^32), when the content starts as gzip and the
// claim is within the trusted expansion of its length; nothing otherwise.
std::optional<std::size_t> GzipTrailerSize(std::span<const std::byte> compressed) {
    if (compressed.size() < kGzipTrailerSize || compressed[0] != std::byte{0x1F} || compressed[1] != std::byte{0x8B}) {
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

// The output's next size once `current` bytes (fewer than `limit`) are full: half as much again, at
// least kMinimumOutput more, at most `limit`. Growing holds the old and the new output at once, so
// the peak stays below twice the limit.
std::size_t GrownSize(std::size_t current, std::size_t limit) {
    const std::size_t step = std::max(current / 2, kMinimumOutput);
    return step > limit - current ? limit : current + step;
}

ReadError ErrorOf(int status) { return status == Z_MEM_ERROR ? ReadError::OutOfMemory : ReadError::CorruptStream; }

}  // namespace

InflateResult InflateMembers(std::span<const std::byte> compressed, std::size_t limit) {
    InflateStream inflater;
    if (inflater.initStatus() != Z_OK) {
        return {ErrorOf(inflater.initStatus()), {}};
    }
    z_stream& stream = inflater.get();

    std::vector<std::byte> output(InitialOutputSize(compressed, limit));
    // Once the output is full at the limit, inflate writes into this byte instead: only content
    // larger than the limit ever reaches it.
    std::byte pastLimit{};
    std::size_t consumed = 0;
    std::size_t produced = 0;
    // Invariant: bytes [0, consumed) of the input have been handed to inflate and produced bytes
    // [0, produced) of the output; produced <= output.size() <= limit.
    for (;;) {
        if (produced == output.size() && output.size() < limit) {
            // reserve asks for exactly this size, where resize alone may double the capacity.
            const std::size_t grown = GrownSize(output.size(), limit);
            output.reserve(grown);
            output.resize(grown);
        }
        const bool atLimit = produced == output.size();
        const std::size_t inputChunk = std::min(compressed.size() - consumed, kMaxChunk);
        const std::size_t outputChunk = atLimit ? 1 : std::min(output.size() - produced, kMaxChunk);
        // zlib's interface is not const-correct; inflate never writes through next_in.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(compressed.data() + consumed));
        stream.avail_in = static_cast<uInt>(inputChunk);
        stream.next_out = reinterpret_cast<Bytef*>(atLimit ? &pastLimit : output.data() + produced);
        stream.avail_out = static_cast<uInt>(outputChunk);

        const int status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t used = inputChunk - stream.avail_in;
        const std::size_t made = outputChunk - stream.avail_out;
        if (atLimit && made > 0) {
            return {ReadError::TooLarge, {}};
        }
        consumed += used;
        produced += made;

        if (status == Z_STREAM_END) {
            if (consumed == compressed.size()) {
                break;
            }
            // More bytes follow the member: they must form another member.
            inflateReset(&stream);
            continue;
        }
        if (status != Z_OK && status != Z_BUF_ERROR) {
            return {ErrorOf(status), {}};
        }
        if (used == 0 && made == 0) {
            // Output room was available, so a stalled inflate either ran out of input inside a member
            // or is stuck; looping again would never end.
            return {consumed == compressed.size() ? ReadError::TruncatedStream : ReadError::NoProgress, {}};
        }
    }
    // The content is held through the rest of loading and import: room a size guess left over is
    // given back, by a copy of at most the limit; a trailer that gave the size left none.
    output.resize(produced);
    output.shrink_to_fit();
    return {ReadError::None, std::move(output)};
}

}  // namespace compressed_file
