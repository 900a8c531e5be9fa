#include "support/compression.h"

#include <cstdint>

#include <gtest/gtest.h>
#include <zlib.h>

namespace fixture {
namespace {

// windowBits 15 writes a zlib stream, 15 + 16 a gzip member.
std::vector<std::byte> Deflate(std::span<const std::byte> bytes, int windowBits) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        ADD_FAILURE() << "deflateInit2 failed";
        return {};
    }
    std::vector<std::byte> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        ADD_FAILURE() << "deflate did not finish: " << status;
        return {};
    }
    return out;
}

}  // namespace

std::vector<std::byte> GzipBytes(std::span<const std::byte> bytes) { return Deflate(bytes, 15 + 16); }

std::vector<std::byte> ZlibBytes(std::span<const std::byte> bytes) { return Deflate(bytes, 15); }

std::vector<std::byte> Compress(std::span<const std::byte> bytes, Storage storage) {
    switch (storage) {
        case Storage::Gzip: return GzipBytes(bytes);
        case Storage::Zlib: return ZlibBytes(bytes);
        case Storage::Plain: break;
    }
    return {bytes.begin(), bytes.end()};
}

}  // namespace fixture
