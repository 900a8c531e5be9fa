/*
 * Compresses a buffer into one gzip member with either of two encoders and returns only the
 * member's length, so both can be compared on the same input. Failures surface as exceptions,
 * which the benchmark wrapper turns into a skipped run.
 */
#include "deflate_codecs.h"

#include <zlib.h>

#include <limits>
#include <memory>
#include <stdexcept>

#include "compressed_file/gzip_file_writer.h"

namespace bench {
namespace {

// zlib's window bits for a gzip member with the largest window; memory level 8 is its default.
constexpr int kZlibGzipWindowBits = 15 + 16;
constexpr int kZlibMemoryLevel = 8;

}  // namespace

std::size_t LibdeflateGzipSize(std::span<const std::byte> content) {
    const std::size_t size = CompressedFile::GzipCompressedSize(content);
    // A real member is never empty, since its header and trailer alone take 18 bytes, so zero is
    // free to signal failure.
    if (size == 0) {
        throw std::runtime_error("libdeflate ran out of memory");
    }
    return size;
}

std::size_t ZlibGzipSize(std::span<const std::byte> content) {
    // avail_in is a uInt, and the cast below would silently shorten a longer buffer.
    if (content.size() > std::numeric_limits<uInt>::max()) {
        throw std::runtime_error("content too large for one zlib deflate call");
    }
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kZlibGzipWindowBits, kZlibMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    // Asked after deflateInit2 because the bound depends on the stream's settings. An output
    // buffer of this size lets a single Z_FINISH call complete.
    const uLong bound = deflateBound(&stream, static_cast<uLong>(content.size()));
    if (bound > std::numeric_limits<uInt>::max()) {
        deflateEnd(&stream);
        throw std::runtime_error("content too large for one zlib deflate call");
    }
    const auto out = std::make_unique_for_overwrite<std::byte[]>(bound);
    // zlib's interface is not const-correct; deflate never writes through next_in.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.get());
    stream.avail_out = static_cast<uInt>(bound);
    const int status = deflate(&stream, Z_FINISH);
    const std::size_t size = stream.total_out;
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        throw std::runtime_error("zlib deflate did not finish");
    }
    return size;
}

}  // namespace bench
