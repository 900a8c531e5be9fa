#pragma once
// The instruction set the keyframe scanners measure keys with. Every path gives the same results bit
// for bit; they differ only in speed. The process starts on the fastest path its CPU runs.

namespace Keyframe {

enum class ScanPath : unsigned char {
    kBaseline,  // four keys at once with SSE2 on x86-64; one key at a time elsewhere
    kAvx2,      // eight keys at once, on x86-64 CPUs with AVX2
};

// The path that scanners built from now on take.
ScanPath SelectedScanPath();

// Selects `path` for the scanners built from now on; false, changing nothing, when this build or this
// CPU does not run it (the CPU is asked once per process). The pipeline never calls it: it is how
// the paths are compared on the same inputs, the baseline included on a CPU that starts on AVX2.
bool UseScanPath(ScanPath path);

}  // namespace Keyframe
