#pragma once
// An offline float track: keyframes at ratios 0..1 of a duration kept by the owner.

#include <vector>

namespace Keyframe {

// Interpolated linearly to the next keyframe.
struct RawFloatKeyframe {
    float ratio = 0.0f;
    float value = 0.0f;
};

struct RawFloatTrack {
    std::vector<RawFloatKeyframe> keyframes;
};

}  // namespace Keyframe
