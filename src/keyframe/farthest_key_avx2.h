#pragma once
// The scanners' loops eight keys at once, in a file of their own that alone is built for AVX2; called
// only where the CPU runs AVX2 (ScanPath::kAvx2). Each key's error takes exactly the operations of the
// other paths, in their order, so every path finds the same key with the same error bits. Plain
// functions over plain data, so that no code the file shares with others is built for AVX2.

#include "keyframe/farthest_key_lanes.h"

namespace Keyframe {

#if defined(__x86_64__)
// Translations: the length of (delta · alpha + start) - key.
FarthestKey FarthestVectorKeyAvx2(const KeyLanes& keys, const LaneSegment& segment);

// Rotations: `scale` · sqrt(1 - min(1, d²)), with d the dot product of the normalised
// delta · alpha + start and the key.
FarthestKey FarthestRotationKeyAvx2(const KeyLanes& keys, const LaneSegment& segment, float scale);
#endif

}  // namespace Keyframe
