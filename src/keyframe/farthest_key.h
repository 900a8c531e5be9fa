#pragma once
// The inner loop of the keyframe reduction: within a segment of a key list, the interior key that
// interpolating the segment's two end keys restores worst. The list is held as one array per
// component so that several keys are measured at once; every key's error is computed with exactly
// the operations of VectorKeyDistance or RotationKeyDistance, in their order and without fusing, so
// the result is bit for bit the one a key-by-key scan gives, on every ScanPath.

#include <cstddef>
#include <vector>

#include "keyframe/farthest_key_lanes.h"
#include "keyframe/key_distance.h"
#include "keyframe/raw_animation.h"
#include "keyframe/scan_path.h"

namespace Keyframe {

// Translation lists.
class VectorKeyScanner {
public:
    // The distance has no setting; it is taken for symmetry with the rotation scanner.
    VectorKeyScanner(const std::vector<TranslationKey>& keys, const VectorKeyDistance& distance);

    // left < right, both indices of the list (of at least two keys).
    FarthestKey Farthest(std::size_t left, std::size_t right) const;

private:
    // The path selected when the scanner was built; a build without lanes has only one.
    [[maybe_unused]] ScanPath path_ = SelectedScanPath();
    // Times and components of the keys, with room after the last key for a full block of lanes.
    std::vector<float> times_, x_, y_, z_;
};

class RotationKeyScanner {
public:
    RotationKeyScanner(const std::vector<RotationKey>& keys, const RotationKeyDistance& distance);

    // left < right, both indices of the list (of at least two keys).
    FarthestKey Farthest(std::size_t left, std::size_t right) const;

private:
    [[maybe_unused]] ScanPath path_ = SelectedScanPath();
    RotationKeyDistance distance_;
    // Times and components of the keys, with room after the last key for a full block of lanes.
    std::vector<float> times_, x_, y_, z_, w_;
};

}  // namespace Keyframe
