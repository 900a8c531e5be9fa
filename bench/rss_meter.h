#pragma once
// Resident set size of this process, for reference next to the heap counts: it includes memory
// that C libraries allocate and what the allocator keeps after a free.

#include <cstddef>

namespace bench {

// Restarts the kernel's peak resident size from the current size (Linux: /proc/self/clear_refs), so
// a following PeakResidentBytes covers only what ran in between. False when the kernel refuses; the
// peak then stays the process's lifetime peak.
bool ResetPeakResident();

// The peak resident size (VmHWM), or the lifetime maximum from getrusage when /proc is unreadable.
std::size_t PeakResidentBytes();

// Page faults served without I/O so far: each is a first touch of fresh memory, whose cost the
// kernel adds to the stage that touched it.
std::size_t MinorPageFaults();

}  // namespace bench
