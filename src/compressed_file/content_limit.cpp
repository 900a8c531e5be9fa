#include <algorithm>

#include "compressed_file/file_reader.h"

namespace compressed_file {

std::size_t ContentLimit(std::size_t storedBytes) {
    // Saturates: a stored size whose expansion would not fit in size_t is far past the ceiling anyway.
    if (storedBytes > kContentCeilingBytes / kContentExpansion) {
        return kContentCeilingBytes;
    }
    return std::clamp(storedBytes * kContentExpansion, kContentFloorBytes, kContentCeilingBytes);
}

}  // namespace compressed_file
