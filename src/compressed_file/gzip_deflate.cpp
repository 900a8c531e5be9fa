/*
 * Compresses content in one call into a buffer sized for the worst case and reports the outcome as
 * a value. Deflate does the work, and DeflateGzipMember wraps it so that running out of memory
 * becomes an outcome instead of an exception.
 */
#include "compressed_file/gzip_deflate.h"

#include <libdeflate.h>

#include <new>

namespace CompressedFile {
namespace {

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;

DeflatedMember Failure(DeflateOutcome outcome) {
    DeflatedMember member;
    member.outcome = outcome;
    return member;
}

DeflatedMember Deflate(std::span<const std::byte> content) {
    const Compressor compressor(libdeflate_alloc_compressor(kGzipLevel));
    if (!compressor) {
        return Failure(DeflateOutcome::OutOfMemory);
    }
    // The bound holds any member of the content, so a result of 0 (no room) is a failure of the
    // compressor itself.
    const std::size_t bound = libdeflate_gzip_compress_bound(compressor.get(), content.size());
    DeflatedMember member;
    // Not zeroed first: the bytes past `size` stay indeterminate and must not be read.
    member.bytes = std::make_unique_for_overwrite<std::byte[]>(bound);
    member.size =
        libdeflate_gzip_compress(compressor.get(), content.data(), content.size(), member.bytes.get(), bound);
    if (member.size == 0) {
        // Returning a fresh member frees the buffer, which keeps `bytes` null unless the outcome
        // is Done.
        return Failure(DeflateOutcome::DeflateFailed);
    }
    return member;
}

}  // namespace

DeflatedMember DeflateGzipMember(std::span<const std::byte> content) {
    // libdeflate signals its own failed allocation with null, handled in Deflate; the output
    // buffer's allocation throws instead and is caught here.
    try {
        return Deflate(content);
    } catch (const std::bad_alloc&) {
        return Failure(DeflateOutcome::OutOfMemory);
    }
}

}  // namespace CompressedFile
