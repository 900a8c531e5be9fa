#pragma once
// How much memory the jobs of an optimising run share (see MemoryAllowance).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Cli {

// Sets the allowance in MiB in place of the default, for machines shared with other work and for tests.
inline constexpr const char* kBatchMemoryVariable = "CLIPWRIGHT_BATCH_MEMORY_MIB";

struct BatchMemoryLimit {
    std::uint64_t bytes = 0;
    std::string error;  // not empty: the variable's value is no allowance, and `bytes` is 0
};

// kBatchMemoryVariable's value when it is set; otherwise a quarter of physical memory, and never less
// than ContentFloorMemoryBound, so that any small file's job runs beside another's. A set value is
// taken as it is: a job that needs more than it runs alone.
BatchMemoryLimit ChooseBatchMemoryLimit();

// A whole number of MiB, at least 1, in decimal digits, as bytes; empty for anything else.
std::optional<std::uint64_t> ParseMebibytes(std::string_view text);

}  // namespace Cli
