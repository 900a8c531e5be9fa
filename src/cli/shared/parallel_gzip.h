#pragma once
// Compresses one output file on several threads into a single gzip member.
//
// The content is cut into chunks deflated independently, each primed with the 32 KiB that precede it as
// its dictionary, so that matches reach back across chunk boundaries as they would in one stream. Every
// chunk but the last ends with a sync flush (an empty stored block that leaves the stream on a byte
// boundary, no final bit), the last with the final block, so the deflate data of the chunks, joined in
// order, is one deflate stream. One header and one trailer (CRC-32 of the whole content, combined from
// the chunks', and its length) make it one gzip member: readers that stop after the first member read it
// whole.

#include <cstddef>
#include <functional>
#include <span>

#include "compressed_file/gzip_deflate.h"

namespace Cli {

// Runs item(0) ... item(count - 1) once each, possibly at the same time, and returns when all have
// finished; ThreadPool::ParallelFor is one.
using ParallelForFunction =
    std::function<void(std::size_t count, const std::function<void(std::size_t)>& item)>;

// The chunk length. Primed with the window before it, a chunk loses almost nothing to the flush and the
// restarted block statistics (its output is within 0.3% of libdeflate's whole member on reduced clips,
// and no larger at 16 KiB than at 256 KiB), while a clip of a few hundred kilobytes still spreads
// over many threads.
inline constexpr std::size_t kGzipChunkBytes = 16 * 1024;

// zlib's level for the chunks, the level gzip writes by default.
inline constexpr int kChunkDeflateLevel = 6;

// zlib deflates about three times slower than libdeflate at these levels, so chunks pay only when at
// least four of them run at once; with fewer, compressing whole with libdeflate is faster.
inline constexpr std::size_t kMinimumParallelChunks = 4;

// The gzip member of `content`. `workers` is how many threads `parallelFor` can put on it at once
// (the pool's threads free for it plus the caller). Content of fewer than kMinimumParallelChunks
// chunks, or fewer workers than that, is compressed whole by CompressedFile::DeflateGzipMember on
// the calling thread, byte for byte as the library writes it. Otherwise the content is deflated in
// chunks of `chunkBytes` (taken within 1 byte and 1 GiB), one item of `parallelFor` per chunk, and
// `bytes` holds exactly `size` bytes. The member does not depend on the order or the threads the
// items run on.
//
// Memory: each chunk at work holds zlib's state (about 256 KiB at this level) and an output buffer of
// zlib's bound for the chunk (a little over `chunkBytes`); each chunk done holds its deflate data until
// the member is assembled. The peak is about twice the compressed size plus, per thread at work, the
// chunk's bound and zlib's state.
//
// Never throws: a buffer or a compressor that cannot be allocated is OutOfMemory, any other failure of
// the compression DeflateFailed; bytes are set only when the outcome is Done.
CompressedFile::DeflatedMember ParallelGzipMember(std::span<const std::byte> content,
                                                    const ParallelForFunction& parallelFor, unsigned workers,
                                                    std::size_t chunkBytes = kGzipChunkBytes);

}  // namespace Cli
