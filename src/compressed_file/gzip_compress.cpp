#include <new>

#include "compressed_file/gzip_deflate.h"
#include "compressed_file/gzip_file_writer.h"

namespace compressed_file {

std::vector<std::byte> GzipCompress(std::span<const std::byte> content) {
    std::vector<std::byte> compressed;
    const DeflateOutcome outcome = GzipDeflate(content, [&compressed](std::span<const std::byte> block) {
        try {
            compressed.insert(compressed.end(), block.begin(), block.end());
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    });
    if (outcome != DeflateOutcome::Done) {
        return {};
    }
    return compressed;
}

std::size_t GzipCompressedSize(std::span<const std::byte> content) {
    std::size_t size = 0;
    const DeflateOutcome outcome = GzipDeflate(content, [&size](std::span<const std::byte> block) {
        size += block.size();
        return true;
    });
    return outcome == DeflateOutcome::Done ? size : 0;
}

}  // namespace compressed_file
