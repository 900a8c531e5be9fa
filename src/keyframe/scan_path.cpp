#include "keyframe/scan_path.h"

#include <atomic>

namespace Keyframe {
namespace {

// False also for a CPU with AVX2 whose system leaves the AVX registers off: the compiler's check
// asks for both.
bool CpuRunsAvx2() {
#if defined(__x86_64__)
    static const bool runs = [] {
        // The check's CPU data may not be filled yet when this runs during static initialisation.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return runs;
#else
    return false;
#endif
}

std::atomic<ScanPath>& Selection() {
    static std::atomic<ScanPath> selection{CpuRunsAvx2() ? ScanPath::kAvx2 : ScanPath::kBaseline};
    return selection;
}

}  // namespace

ScanPath SelectedScanPath() { return Selection().load(std::memory_order_relaxed); }

bool UseScanPath(ScanPath path) {
    // The baseline runs everywhere.
    if (path == ScanPath::kAvx2 && !CpuRunsAvx2()) {
        return false;
    }
    Selection().store(path, std::memory_order_relaxed);
    return true;
}

}  // namespace Keyframe
