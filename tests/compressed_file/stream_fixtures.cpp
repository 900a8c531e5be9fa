/*
 * Makes byte sequences for the compression tests: gzip and zlib streams, a gzip member with
 * optional header fields, and plain content that deflates badly or well. Long runs pass through
 * one streaming deflate loop that feeds a block at a time, while the other streams are made in one
 * go by the shared fixture helpers. A failure in the loop is added to the running test and gives
 * an empty result.
 */
#include "stream_fixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>

#include "support/compression.h"

namespace compressed_file_test {
namespace {

// windowBits 15 writes a zlib stream, 15 + 16 a gzip member. Run-length matching is all a run needs,
// and deflates one several times faster than the default strategy.
std::vector<std::byte> DeflateRun(std::span<const std::byte> head, std::byte fill, std::size_t count, int windowBits) {
    // Zeroed because deflateInit2 reads the allocator fields, where null selects zlib's own
    // allocator.
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_RLE) != Z_OK) {
        ADD_FAILURE() << "deflateInit2 failed";
        return {};
    }
    const std::vector<std::byte> block(std::size_t{1} << 20, fill);
    std::vector<std::byte> out;
    std::vector<std::byte> room(std::size_t{1} << 16);
    int status = Z_OK;
    // Feeds the head, then the run a block at a time, and finishes with the last one.
    auto feed = [&](std::span<const std::byte> input, int flush) {
        // zlib declares next_in without const by default, but deflate only reads through it, so
        // the cast changes no input.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(input.data()));
        stream.avail_in = static_cast<uInt>(input.size());
        // A full output buffer means deflate may have more to write, so it is called until some
        // room is left, by which time the input is used up too. An additional call that finds
        // nothing to do is harmless, as only the status of the last call is checked.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(room.data());
            stream.avail_out = static_cast<uInt>(room.size());
            status = deflate(&stream, flush);
            // avail_out counts the unused tail: with 60000 of the 65536 bytes left, 5536 are
            // appended.
            out.insert(out.end(), room.begin(), room.end() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    // A count of 2.5 MiB is fed as 1 MiB, 1 MiB and 0.5 MiB, and only the last part carries
    // Z_FINISH.
    for (std::size_t left = count; left > 0;) {
        const std::size_t part = std::min(left, block.size());
        left -= part;
        feed(std::span(block).first(part), left == 0 ? Z_FINISH : Z_NO_FLUSH);
    }
    // Without a run the loop above never sends Z_FINISH, so an empty input ends the stream here.
    if (count == 0) {
        feed({}, Z_FINISH);
    }
    // Called before the status is examined, so the state is freed on both ways out.
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        ADD_FAILURE() << "deflate did not finish: " << status;
        return {};
    }
    return out;
}

}  // namespace

std::vector<std::byte> GzipMemberOfRun(std::span<const std::byte> head, std::byte fill, std::size_t count) {
    return DeflateRun(head, fill, count, 15 + 16);
}

std::vector<std::byte> ZlibStreamOfRun(std::span<const std::byte> head, std::byte fill, std::size_t count) {
    return DeflateRun(head, fill, count, 15);
}

std::vector<std::byte> ZlibStream(std::span<const std::byte> content, int level) {
    return fixture::ZlibBytes(content, level);
}

std::vector<std::byte> GzipMember(std::span<const std::byte> content) {
    return fixture::GzipBytes(content, Z_DEFAULT_COMPRESSION);
}

FramedMember GzipMemberWithHeaderFields(std::span<const std::byte> content) {
    std::string extra = "CW\x04\x00keys";  // one subfield: id "CW", length 4, "keys"
    std::string name = "clip.glb";
    std::string comment = "written for the framing tests";
    gz_header header{};
    header.extra = reinterpret_cast<Bytef*>(extra.data());
    header.extra_len = static_cast<uInt>(extra.size());
    header.name = reinterpret_cast<Bytef*>(name.data());
    header.comment = reinterpret_cast<Bytef*>(comment.data());
    header.hcrc = 1;

    // zlib keeps only the pointer to `header` and reads the fields while it deflates, so `header`
    // and its strings have to outlive the DeflateBytes call. It accepts a header for gzip streams
    // only, hence 15 + 16.
    const auto setHeader = [&](z_stream& stream) { return deflateSetHeader(&stream, &header); };
    std::vector<std::byte> out = fixture::DeflateBytes(content, Z_DEFAULT_COMPRESSION, 15 + 16, setHeader);
    if (out.empty()) {
        return {};
    }
    // The fixed ten bytes, the extra field with its length, the two zero-terminated strings, the CRC-16.
    const std::size_t headerSize = 10 + 2 + extra.size() + name.size() + 1 + comment.size() + 1 + 2;
    return {std::move(out), headerSize};
}

std::vector<std::byte> RandomBytes(std::size_t size, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<std::byte> bytes(size);
    // Takes the low eight bits of each draw directly from the engine, whose sequence the standard
    // fixes, so a seed gives the same bytes with every standard library.
    std::generate(bytes.begin(), bytes.end(), [&random] { return static_cast<std::byte>(random()); });
    return bytes;
}

// The line is 43 bytes long and is cut off wherever `size` ends: 50 bytes are one whole line and
// the first seven bytes of the next.
std::vector<std::byte> RepetitiveBytes(std::size_t size) {
    const std::string line = "{\"node\":17,\"path\":\"rotation\",\"sampler\":3},\n";
    std::vector<std::byte> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::byte>(line[i % line.size()]);
    }
    return bytes;
}

std::vector<std::byte> Concatenated(std::span<const std::byte> first, std::span<const std::byte> second) {
    std::vector<std::byte> bytes(first.begin(), first.end());
    bytes.insert(bytes.end(), second.begin(), second.end());
    return bytes;
}

}  // namespace compressed_file_test
