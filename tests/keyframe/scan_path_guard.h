#pragma once
// The scan paths a test can run on this CPU, and the selection of one of them for a scope.

#include <gtest/gtest.h>

#include <vector>

#include "keyframe/scan_path.h"

namespace scan_path_guard {

using Keyframe::ScanPath;

inline const char* Name(ScanPath path) { return path == ScanPath::kAvx2 ? "AVX2" : "baseline"; }

// Whether this build and this CPU run AVX2: asked by selecting it, then the path selected before is
// restored.
inline bool Avx2Available() {
    const ScanPath previous = Keyframe::SelectedScanPath();
    const bool available = Keyframe::UseScanPath(ScanPath::kAvx2);
    Keyframe::UseScanPath(previous);
    return available;
}

// The baseline, then AVX2 where this CPU runs it.
inline std::vector<ScanPath> AvailableScanPaths() {
    std::vector<ScanPath> paths{ScanPath::kBaseline};
    if (Avx2Available()) {
        paths.push_back(ScanPath::kAvx2);
    }
    return paths;
}

// Selects a path for the scanners built while it lives (failing the test when the path is not
// available), then restores the one selected before, so that the tests of one process leave each
// other the process's own choice.
class ScopedScanPath {
public:
    explicit ScopedScanPath(ScanPath path) : previous_(Keyframe::SelectedScanPath()) {
        EXPECT_TRUE(Keyframe::UseScanPath(path)) << Name(path) << " is not available";
    }
    ~ScopedScanPath() { Keyframe::UseScanPath(previous_); }
    ScopedScanPath(const ScopedScanPath&) = delete;
    ScopedScanPath& operator=(const ScopedScanPath&) = delete;

private:
    ScanPath previous_;
};

}  // namespace scan_path_guard
