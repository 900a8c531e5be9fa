/*
 * Works out physical memory as the page count times the page size, both asked of sysconf.
 */
#ifndef _WIN32

#include <unistd.h>

#include "cli/optimize/physical_memory.h"

namespace Cli {

std::uint64_t PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 for a value it cannot give.
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    // Widened before multiplying: 1048576 pages of 4096 bytes make 4 GiB, too much for a 32-bit
    // long.
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace Cli

#endif
