#include <algorithm>

#include "compressed_file/file_reader.h"

namespace CompressedFile {

std::size_t ContentLimit(std::size_t storedBytes) {
    // Saturates at the ceiling once the expansion would pass it (a stored size above ceiling / expansion,
    // 64 MiB), long before the product could overflow size_t.
    if (storedBytes > kContentCeilingBytes / kContentExpansion) {
        return kContentCeilingBytes;
    }
    return std::clamp(storedBytes * kContentExpansion, kContentFloorBytes, kContentCeilingBytes);
}

}  // namespace CompressedFile
