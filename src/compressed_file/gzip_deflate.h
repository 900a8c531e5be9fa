#pragma once
// Compresses bytes into one gzip member with libdeflate, whole and in memory, and hands the member
// on in blocks.

#include <cstddef>
#include <functional>
#include <memory>
#include <span>

namespace compressed_file {

// libdeflate's counterpart of zlib's default level.
inline constexpr int kGzipLevel = 6;

// 1 MiB: the largest block handed to a sink, so that a large member is not handed to one system call.
inline constexpr std::size_t kGzipOutputBlock = std::size_t{1} << 20;

enum class DeflateOutcome { Done, SinkFailed, DeflateFailed, OutOfMemory };

struct DeflatedMember {
    DeflateOutcome outcome = DeflateOutcome::Done;  // Done, DeflateFailed or OutOfMemory
    // Room for libdeflate's bound of the content's member; its first `size` bytes are the member.
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
};

// The gzip member whose content is `content`, at kGzipLevel. A compressor or a buffer that cannot be
// allocated is OutOfMemory; bytes are set only when the outcome is Done.
DeflatedMember DeflateGzipMember(std::span<const std::byte> content);

// Receives the next block of compressed bytes (never empty, at most kGzipOutputBlock); false stops
// the compression.
using CompressedBlockSink = std::function<bool(std::span<const std::byte>)>;

// The same member, handed to `sink` in blocks that, concatenated, are the whole member. Only what the
// sink itself throws passes through.
DeflateOutcome GzipDeflate(std::span<const std::byte> content, const CompressedBlockSink& sink);

}  // namespace compressed_file
