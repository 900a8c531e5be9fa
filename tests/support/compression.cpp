/*
 * Runs zlib over whole in-memory buffers for the tests. The gzip and zlib variants differ only in
 * the window bits they hand to DeflateBytes, and Compress picks one of them or copies;
 * GunzipSingleMember goes the other way. A failed compression is recorded as a gtest failure and
 * gives an empty vector, while a failed decompression gives only nullopt, for the caller to judge.
 */
#include "support/compression.h"

#include <cstdint>

#include <gtest/gtest.h>
#include <zlib.h>

namespace fixture {

std::vector<std::byte> DeflateBytes(std::span<const std::byte> bytes, int level, int windowBits,
                                    const std::function<int(z_stream&)>& prepare) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        ADD_FAILURE() << "deflateInit2 failed";
        return {};
    }
    // Runs before deflateBound, so that the bound sees what it set up. deflateInit2 has allocated
    // state by now, so a failure must end the stream before returning.
    if (prepare && prepare(stream) != Z_OK) {
        deflateEnd(&stream);
        ADD_FAILURE() << "setting up the stream failed";
        return {};
    }
    // The bound counts a gzip header set by `prepare`; the margin is for zlib versions that do not.
    std::vector<std::byte> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 256);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // The output holds at least the bound, so one Z_FINISH call completes the stream and any
    // status but Z_STREAM_END is a failure.
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        ADD_FAILURE() << "deflate did not finish: " << status;
        return {};
    }
    return out;
}

std::vector<std::byte> GzipBytes(std::span<const std::byte> bytes, int level) { return DeflateBytes(bytes, level, 15 + 16); }

std::vector<std::byte> ZlibBytes(std::span<const std::byte> bytes, int level) { return DeflateBytes(bytes, level, 15); }

std::optional<std::vector<std::byte>> GunzipSingleMember(std::span<const std::byte> compressed) {
    z_stream stream{};
    // Window bits 31 accept a gzip member only.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) {
        return std::nullopt;
    }
    std::vector<std::byte> out;
    std::byte block[1 << 16];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    int status = Z_OK;
    // Z_OK means more input or output is pending. Truncated or empty input ends the loop with
    // Z_BUF_ERROR, as inflate can then make no progress.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(block);
        stream.avail_out = sizeof block;
        status = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), block, block + (sizeof block - stream.avail_out));
    }
    // Input left after the end of the stream means trailing bytes or a second member, and both are
    // refused.
    const bool wholeMember = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!wholeMember) {
        return std::nullopt;
    }
    return out;
}

std::vector<std::byte> Compress(std::span<const std::byte> bytes, Storage storage) {
    switch (storage) {
        case Storage::Gzip: return GzipBytes(bytes);
        case Storage::Zlib: return ZlibBytes(bytes);
        case Storage::Plain: break;
    }
    return {bytes.begin(), bytes.end()};
}

}  // namespace fixture
