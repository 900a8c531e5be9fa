/*
 * Settles the memory allowance in bytes, from the environment variable when it is set and from
 * physical memory otherwise. A value that ParseMebibytes rejects becomes an error message and does
 * not fall back to the default.
 */
#include "cli/optimize/batch_memory_limit.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "cli/optimize/job_memory_bound.h"
#include "cli/optimize/physical_memory.h"
#include "cli/shared/human_text.h"

namespace Cli {

std::optional<std::uint64_t> ParseMebibytes(std::string_view text) {
    // The largest count whose value in bytes still fits in 64 bits, 2^44 - 1.
    constexpr std::uint64_t kMostMebibytes = std::numeric_limits<std::uint64_t>::max() >> 20;
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t mebibytes = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        const auto value = static_cast<std::uint64_t>(digit - '0');
        // Tested before multiplying, so neither the next step nor the final shift can overflow.
        if (mebibytes > (kMostMebibytes - value) / 10) {
            return std::nullopt;
        }
        mebibytes = mebibytes * 10 + value;
    }
    // Catches "0" and "000", which pass the digit checks.
    if (mebibytes == 0) {
        return std::nullopt;
    }
    // Shifting by 20 multiplies by 1048576, so "512" gives 536870912 bytes.
    return mebibytes << 20;
}

BatchMemoryLimit ChooseBatchMemoryLimit() {
    BatchMemoryLimit limit;
    if (const char* setting = std::getenv(kBatchMemoryVariable)) {
        if (const std::optional<std::uint64_t> bytes = ParseMebibytes(setting)) {
            limit.bytes = *bytes;
        } else {
            limit.error = std::string(kBatchMemoryVariable) + " must be a whole number of MiB, at least 1: " +
                          HumanText(setting);
        }
        return limit;
    }
    // On a machine with little memory the quarter can fall below the floor, and the floor then
    // wins.
    limit.bytes = std::max(PhysicalMemoryBytes() / 4, ContentFloorMemoryBound());
    return limit;
}

}  // namespace Cli
