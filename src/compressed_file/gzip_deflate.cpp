#include "compressed_file/gzip_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace compressed_file {
namespace {

constexpr int kGzipWindowBits = 15 + 16;
constexpr int kMemoryLevel = 8;
constexpr std::size_t kMaxChunk = std::numeric_limits<uInt>::max();

// Owns a deflate stream so that every return path ends it.
class DeflateStream {
public:
    DeflateStream() {
        status_ = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                               Z_DEFAULT_STRATEGY);
    }
    ~DeflateStream() {
        if (status_ == Z_OK) {
            deflateEnd(&stream_);
        }
    }
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    int initStatus() const { return status_; }
    z_stream& get() { return stream_; }

private:
    z_stream stream_{};
    int status_ = Z_STREAM_ERROR;
};

DeflateOutcome Deflate(std::span<const std::byte> content, const CompressedBlockSink& sink) {
    DeflateStream deflater;
    if (deflater.initStatus() != Z_OK) {
        return deflater.initStatus() == Z_MEM_ERROR ? DeflateOutcome::OutOfMemory : DeflateOutcome::DeflateFailed;
    }
    z_stream& stream = deflater.get();
    const auto block = std::make_unique_for_overwrite<std::byte[]>(kGzipOutputBlock);

    std::size_t consumed = 0;
    // Invariant: bytes [0, consumed) of the content have been handed to deflate; everything deflate
    // produced from them is either in the block or already with the sink.
    for (;;) {
        const std::size_t inputChunk = std::min(content.size() - consumed, kMaxChunk);
        const bool lastChunk = consumed + inputChunk == content.size();
        // zlib's interface is not const-correct; deflate never writes through next_in.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(content.data() + consumed));
        stream.avail_in = static_cast<uInt>(inputChunk);
        int status = Z_OK;
        // Drain deflate into the block until it has taken the whole chunk (and, for the last chunk,
        // written the member's trailer).
        do {
            stream.next_out = reinterpret_cast<Bytef*>(block.get());
            stream.avail_out = static_cast<uInt>(kGzipOutputBlock);
            status = deflate(&stream, lastChunk ? Z_FINISH : Z_NO_FLUSH);
            // Finishing with a fresh block always makes progress; a stall there would never end.
            if (status == Z_STREAM_ERROR || (lastChunk && status == Z_BUF_ERROR)) {
                return DeflateOutcome::DeflateFailed;
            }
            const std::size_t made = kGzipOutputBlock - stream.avail_out;
            if (made > 0 && !sink(std::span<const std::byte>(block.get(), made))) {
                return DeflateOutcome::SinkFailed;
            }
        } while (stream.avail_out == 0 || (lastChunk && status != Z_STREAM_END));
        consumed += inputChunk;
        if (lastChunk) {
            return DeflateOutcome::Done;
        }
    }
}

}  // namespace

DeflateOutcome GzipDeflate(std::span<const std::byte> content, const CompressedBlockSink& sink) {
    try {
        return Deflate(content, sink);
    } catch (const std::bad_alloc&) {
        return DeflateOutcome::OutOfMemory;
    }
}

}  // namespace compressed_file
