/*
 * Asks GlobalMemoryStatusEx for the total physical memory, with 0 for a failed call.
 */
#ifdef _WIN32

#include <windows.h>

#include "cli/optimize/physical_memory.h"

namespace Cli {

std::uint64_t PhysicalMemoryBytes() {
    MEMORYSTATUSEX status{};
    // The call fails unless the structure's size is filled in beforehand.
    status.dwLength = sizeof(status);
    if (GlobalMemoryStatusEx(&status) == 0) {
        return 0;
    }
    return status.ullTotalPhys;
}

}  // namespace Cli

#endif
