#pragma once
// Heap accounting for the benchmark and the bound tests: a program linking this replaces the global
// operator new and delete (every form) with versions that add and subtract the usable size of each
// block, so the live and the peak heap bytes of the C++ heap are known at any point. Memory that C
// libraries take with malloc (libdeflate's decompressor and compressor state) is not seen; it is small
// next to the clip data.

#include <cstddef>

namespace heap_meter {

// Bytes held right now by blocks from operator new.
std::size_t LiveHeapBytes();

// Measures the highest live heap count while it exists. Peaks are measured from the moment the
// meter is made; only one meter may be active at a time.
class PeakHeapMeter {
public:
    PeakHeapMeter();
    PeakHeapMeter(const PeakHeapMeter&) = delete;
    PeakHeapMeter& operator=(const PeakHeapMeter&) = delete;

    // The live count when the meter was made.
    std::size_t StartBytes() const { return start_; }
    // The highest live count since the meter was made.
    std::size_t PeakBytes() const;
    // The peak above a reference count taken earlier (0 when the peak stayed below it).
    std::size_t PeakAbove(std::size_t reference) const;

private:
    std::size_t start_;
};

}  // namespace heap_meter
