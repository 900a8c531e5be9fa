#pragma once
// What a process holds of the system's resources, counted so that a test can compare before and after.

#include <windows.h>

#include <cstdint>
#include <optional>

namespace windows_host {

struct ProcessResources {
    // Open handles of this process, of every kind.
    std::uint64_t handles = 0;
    // Committed private memory: what the system charges the process for, heaps included.
    std::uint64_t committedBytes = 0;
    // The thread-local storage slot TlsAlloc would hand out next; it rises when slots are taken and kept.
    DWORD lowestFreeTlsSlot = 0;
};

// Nothing when the system does not list the process's handles.
std::optional<ProcessResources> MeasureProcess();

}  // namespace windows_host
