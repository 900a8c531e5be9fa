#pragma once
// The machine's physical memory, the platform query the batch's memory allowance starts from.

#include <cstdint>

namespace Cli {

// Bytes of physical memory; 0 when the system does not tell.
std::uint64_t PhysicalMemoryBytes();

}  // namespace Cli
