#pragma once
// Compresses bytes into one gzip member, handing the output on in blocks as it is produced.

#include <cstddef>
#include <functional>
#include <span>

namespace compressed_file {

// The largest block handed to a sink.
inline constexpr std::size_t kGzipOutputBlock = std::size_t{1} << 20;

enum class DeflateOutcome { Done, SinkFailed, DeflateFailed, OutOfMemory };

// Receives the next block of compressed bytes (never empty, at most kGzipOutputBlock); false stops
// the compression.
using CompressedBlockSink = std::function<bool(std::span<const std::byte>)>;

// Deflate with window bits 31 (15-bit window, gzip wrapper), the default level, memory level 8 and
// the default strategy. The blocks, concatenated, are one gzip member whose content is `content`.
// An allocation failure of zlib or of the output block is OutOfMemory; only what the sink itself
// throws passes through.
DeflateOutcome GzipDeflate(std::span<const std::byte> content, const CompressedBlockSink& sink);

}  // namespace compressed_file
