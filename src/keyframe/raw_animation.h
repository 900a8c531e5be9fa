#pragma once
// Offline (editable) clip data: per-joint key lists with times in seconds.

#include <vector>

#include "keyframe/math.h"

namespace Keyframe {

struct TranslationKey {
    float time = 0.0f;
    Float3 value{};
};

struct RotationKey {
    float time = 0.0f;
    Quaternion value{};
};

// An empty list means the neutral value to consumers (identity for rotation).
struct JointTrack {
    std::vector<TranslationKey> translations;
    std::vector<RotationKey> rotations;
};

struct RawAnimation {
    // Tracks: one per joint of a skeleton of at most Skeleton::kMaxJoints joints.
    static constexpr int kMaxTracks = 1024;

    std::vector<JointTrack> tracks;
    float duration = 1.0f;

    // Duration above 0, at most kMaxTracks tracks, and in every key list each time within
    // [0, duration] and strictly above the one before it. A NaN time or duration fails.
    bool Validate() const;
};

// Whether each key list of the track holds times within [0, duration], each strictly above the one
// before it: the part of Validate one track answers for.
bool JointTrackValid(const JointTrack& track, float duration);

}  // namespace Keyframe
