/*
 * Runs the whole compression and hands back either the member's bytes or only its length; failure
 * shows as an empty vector or 0, which no real member can give.
 */
#include <new>
#include <vector>

#include "compressed_file/gzip_deflate.h"
#include "compressed_file/gzip_file_writer.h"

namespace CompressedFile {

std::vector<std::byte> GzipCompress(std::span<const std::byte> content) {
    const DeflatedMember member = DeflateGzipMember(content);
    if (member.outcome != DeflateOutcome::Done) {
        return {};
    }
    try {
        // Copies just the first `size` bytes, not the larger bound-sized buffer; both copies exist
        // until the return.
        return {member.bytes.get(), member.bytes.get() + member.size};
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::size_t GzipCompressedSize(std::span<const std::byte> content) {
    const DeflatedMember member = DeflateGzipMember(content);
    return member.outcome == DeflateOutcome::Done ? member.size : 0;
}

}  // namespace CompressedFile
