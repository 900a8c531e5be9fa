#pragma once
// An offline float track: keyframes at ratios 0..1 of a duration kept by the owner.

#include <cstdint>
#include <vector>

namespace keyframe {

enum class RawTrackInterpolation : std::uint8_t { kStep = 0, kLinear = 1 };

struct RawFloatKeyframe {
    RawTrackInterpolation interpolation = RawTrackInterpolation::kLinear;
    float ratio = 0.0f;
    float value = 0.0f;
};

struct RawFloatTrack {
    std::vector<RawFloatKeyframe> keyframes;
};

}  // namespace keyframe
