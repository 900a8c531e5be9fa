#include "cli/shared/parallel_gzip.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace Cli {
namespace {

using CompressedFile::DeflatedMember;
using CompressedFile::DeflateOutcome;

// How far back a deflate match reaches: the dictionary of each chunk.
constexpr std::size_t kWindowBytes = 32 * 1024;
// Header of a member without name, comment or time, as libdeflate writes it: ID1 ID2, deflate, no
// flags, no modification time, no extra flags, unknown system.
constexpr std::array<std::uint8_t, 10> kMemberHeader = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 0xff};
constexpr std::size_t kTrailerBytes = 8;
// deflateBound covers a stream ended by Z_FINISH; a sync flush ends with an empty stored block instead
// (at most 3 bits, the byte's padding and 4 bytes), which this margin covers.
constexpr std::size_t kFlushMarginBytes = 16;

struct DeflatedChunk {
    DeflateOutcome outcome = DeflateOutcome::DeflateFailed;
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
    std::uint32_t crc = 0;
};

DeflatedMember Failure(DeflateOutcome outcome) {
    DeflatedMember member;
    member.outcome = outcome;
    return member;
}

DeflateOutcome FromZlib(int status) {
    return status == Z_MEM_ERROR ? DeflateOutcome::OutOfMemory : DeflateOutcome::DeflateFailed;
}

struct StreamEnd {
    void operator()(z_stream* stream) const { deflateEnd(stream); }
};

// The raw deflate data of content[begin, end), primed with the window before `begin`; the last chunk
// carries the final block.
DeflatedChunk DeflateChunk(std::span<const std::byte> content, std::size_t begin, std::size_t end) {
    DeflatedChunk chunk;
    const bool last = end == content.size();
    z_stream stream{};
    // Negative window bits: raw deflate, no zlib header or checksum.
    const int init = deflateInit2(&stream, kChunkDeflateLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    if (init != Z_OK) {
        chunk.outcome = FromZlib(init);
        return chunk;
    }
    const std::unique_ptr<z_stream, StreamEnd> ending(&stream);
    if (begin > 0) {
        const std::size_t from = begin - std::min(begin, kWindowBytes);
        const int primed = deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(content.data() + from),
                                                static_cast<uInt>(begin - from));
        if (primed != Z_OK) {
            chunk.outcome = FromZlib(primed);
            return chunk;
        }
    }
    const std::size_t length = end - begin;
    const std::size_t bound = deflateBound(&stream, static_cast<uLong>(length)) + kFlushMarginBytes;
    const auto buffer = std::make_unique_for_overwrite<std::byte[]>(bound);
    // The cast drops const only for zlib's interface, which never writes its input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(content.data() + begin));
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = reinterpret_cast<Bytef*>(buffer.get());
    stream.avail_out = static_cast<uInt>(bound);
    const int status = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    // Within the bound the whole chunk goes in one call: Z_STREAM_END after Z_FINISH, and after the
    // flush all input taken with room left over (no room left could mean a flush still pending).
    const bool complete =
        last ? status == Z_STREAM_END : status == Z_OK && stream.avail_in == 0 && stream.avail_out > 0;
    if (!complete) {
        chunk.outcome = FromZlib(status);
        return chunk;
    }
    chunk.size = bound - stream.avail_out;
    // Only the deflate data stays held until the member is assembled, not the bound's room.
    chunk.bytes = std::make_unique_for_overwrite<std::byte[]>(chunk.size);
    std::memcpy(chunk.bytes.get(), buffer.get(), chunk.size);
    chunk.crc = libdeflate_crc32(0, content.data() + begin, length);
    chunk.outcome = DeflateOutcome::Done;
    return chunk;
}

void PutLittleEndian32(std::byte* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::byte>(value >> (8 * i));
    }
}

DeflatedMember DeflateInChunks(std::span<const std::byte> content, const ParallelForFunction& parallelFor,
                               std::size_t chunkBytes) {
    const std::size_t count = (content.size() + chunkBytes - 1) / chunkBytes;
    std::vector<DeflatedChunk> chunks(count);
    parallelFor(count, [&](std::size_t index) {
        const std::size_t begin = index * chunkBytes;
        const std::size_t end = std::min(content.size(), begin + chunkBytes);
        try {
            chunks[index] = DeflateChunk(content, begin, end);
        } catch (const std::bad_alloc&) {
            chunks[index].outcome = DeflateOutcome::OutOfMemory;
        }
    });
    std::size_t deflated = 0;
    for (const DeflatedChunk& chunk : chunks) {
        if (chunk.outcome != DeflateOutcome::Done) {
            return Failure(chunk.outcome);
        }
        deflated += chunk.size;
    }
    DeflatedMember member;
    member.size = kMemberHeader.size() + deflated + kTrailerBytes;
    member.bytes = std::make_unique_for_overwrite<std::byte[]>(member.size);
    std::byte* out = member.bytes.get();
    std::memcpy(out, kMemberHeader.data(), kMemberHeader.size());
    out += kMemberHeader.size();
    uLong crc = crc32(0, nullptr, 0);
    for (std::size_t index = 0; index < count; ++index) {
        DeflatedChunk& chunk = chunks[index];
        std::memcpy(out, chunk.bytes.get(), chunk.size);
        out += chunk.size;
        chunk.bytes.reset();
        const std::size_t length = std::min(content.size() - index * chunkBytes, chunkBytes);
        crc = crc32_combine(crc, chunk.crc, static_cast<z_off_t>(length));
    }
    PutLittleEndian32(out, static_cast<std::uint32_t>(crc));
    // ISIZE: the content's length modulo 2^32.
    PutLittleEndian32(out + 4, static_cast<std::uint32_t>(content.size()));
    return member;
}

}  // namespace

DeflatedMember ParallelGzipMember(std::span<const std::byte> content, const ParallelForFunction& parallelFor,
                                  unsigned workers, std::size_t chunkBytes) {
    // Chunks past 1 GiB would overflow zlib's 32-bit lengths.
    chunkBytes = std::clamp<std::size_t>(chunkBytes, 1, std::size_t{1} << 30);
    if (workers < kMinimumParallelChunks || content.size() / kMinimumParallelChunks < chunkBytes) {
        return CompressedFile::DeflateGzipMember(content);
    }
    try {
        return DeflateInChunks(content, parallelFor, chunkBytes);
    } catch (const std::bad_alloc&) {
        return Failure(DeflateOutcome::OutOfMemory);
    } catch (...) {
        // The parallel-for is the caller's: whatever else it throws is a compression that did not happen.
        return Failure(DeflateOutcome::DeflateFailed);
    }
}

}  // namespace Cli
