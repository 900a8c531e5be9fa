#pragma once
// What the scanners' lane loops work on and what they find, as plain data shared by the loop of every
// instruction set: a key list held as one array per component, one segment's ends, and the farthest
// interior key.

#include <cstddef>

namespace Keyframe {

struct FarthestKey {
    // The first interior key with the largest error; `left` when the segment has no interior key or
    // no error is a number.
    std::size_t index = 0;
    float error = 0.0f;  // -infinity when index is left
};

// A key list, one array per component: x, y, z, w (translations use the first three).
// Every array holds at least 7 values past the list's last key, so a block of up to 8 lanes that
// starts at an interior key of a segment reads inside the array.
struct KeyLanes {
    const float* times = nullptr;
    const float* components[4] = {};
};

// The segment [left, right] of a list as the lanes interpolate it: per component, delta · alpha + start,
// with alpha = (time - startTime) / span.
struct LaneSegment {
    std::size_t left = 0;
    std::size_t right = 0;
    float startTime = 0.0f;
    float span = 0.0f;
    float start[4] = {};
    float delta[4] = {};
};

}  // namespace Keyframe
