#include <new>
#include <span>
#include <utility>

#include "compressed_file/file_reader.h"
#include "compressed_file/inflate_members.h"

namespace CompressedFile {

ReadResult Decode(Budget::ByteBuffer content) {
    ReadResult result;
    result.compression = DetectCompression(content);
    if (result.compression == Compression::None) {
        result.bytes = std::move(content);
        return result;
    }
    try {
        // The limit follows the stored size, so a small file cannot claim a large share of memory.
        InflateResult inflated = InflateMembers(content, ContentLimit(content.size()));
        // The compressed copy is no longer needed; free it before the caller holds the content.
        Budget::ByteBuffer().swap(content);
        result.error = inflated.error;
        result.bytes = std::move(inflated.bytes);
    } catch (const std::bad_alloc&) {
        result.error = ReadError::OutOfMemory;
        result.bytes.clear();
    }
    return result;
}

ReadResult Decode(std::span<const std::byte> content) {
    try {
        return Decode(Budget::ByteBuffer(content.begin(), content.end()));
    } catch (const std::bad_alloc&) {
        ReadResult result;
        result.error = ReadError::OutOfMemory;
        return result;
    }
}

}  // namespace CompressedFile
