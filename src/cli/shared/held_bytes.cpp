/*
 * Size arithmetic that sticks at the largest std::size_t instead of wrapping round to a small
 * number.
 */
#include "cli/shared/held_bytes.h"

#include <limits>

namespace Cli {

std::size_t AddBytes(std::size_t a, std::size_t b) {
    // Subtracting from the maximum keeps the test itself from overflowing.
    return a > std::numeric_limits<std::size_t>::max() - b ? std::numeric_limits<std::size_t>::max() : a + b;
}

std::size_t ArrayBytes(std::size_t count, std::size_t size) {
    // A zero `size` must skip the division.
    if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) {
        return std::numeric_limits<std::size_t>::max();
    }
    return count * size;
}

std::size_t TextBytes(std::size_t length) { return AddBytes(length, 1); }

}  // namespace Cli
