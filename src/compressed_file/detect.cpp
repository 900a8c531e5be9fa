#include "compressed_file/file_reader.h"

namespace compressed_file {

Compression DetectCompression(std::span<const std::byte> head) {
    if (head.size() < 2) {
        return Compression::None;
    }
    const auto first = std::to_integer<unsigned>(head[0]);
    const auto second = std::to_integer<unsigned>(head[1]);
    if (first == 0x1F && second == 0x8B) {
        return Compression::Gzip;
    }
    if (first == 0x78 && (second == 0x01 || second == 0x9C || second == 0xDA)) {
        return Compression::Zlib;
    }
    return Compression::None;
}

}  // namespace compressed_file
