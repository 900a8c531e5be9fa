#pragma once
// Compresses bytes into one gzip member with libdeflate, whole and in memory.

#include <cstddef>
#include <memory>
#include <span>

namespace CompressedFile {

// libdeflate's counterpart of zlib's default level.
inline constexpr int kGzipLevel = 6;

enum class DeflateOutcome { Done, DeflateFailed, OutOfMemory };

struct DeflatedMember {
    DeflateOutcome outcome = DeflateOutcome::Done;
    // Room for libdeflate's bound of the content's member; its first `size` bytes are the member.
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
};

// The gzip member whose content is `content`, at kGzipLevel. A compressor or a buffer that cannot be
// allocated is OutOfMemory; bytes are set only when the outcome is Done.
DeflatedMember DeflateGzipMember(std::span<const std::byte> content);

}  // namespace CompressedFile
