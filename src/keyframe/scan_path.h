#pragma once
// The instruction set the keyframe scanners measure keys with. Every path gives the same results bit
// for bit; they differ only in speed. The process starts on the fastest path its CPU runs.

namespace keyframe {

enum class ScanPath : unsigned char {
    kBaseline,  // four keys at once with SSE2 on x86-64; one key at a time elsewhere
    kAvx2,      // eight keys at once, on x86-64 CPUs with AVX2
};

// Whether this build and this CPU run `path`. The CPU is asked once per process.
bool ScanPathAvailable(ScanPath path);

// The path that scanners built from now on take.
ScanPath SelectedScanPath();

// Selects `path` for the scanners built from now on, so that the paths can be compared on the same
// inputs; false, changing nothing, when `path` is not available.
bool UseScanPath(ScanPath path);

}  // namespace keyframe
