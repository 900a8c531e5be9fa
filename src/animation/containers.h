#pragma once
// The containers that carry a skeleton and a clip from import through processing to export.
// Plain data, move-only: each has exactly one owner.

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "keyframe/math.h"
#include "keyframe/raw_animation.h"
#include "keyframe/raw_float_track.h"
#include "keyframe/skeleton.h"

namespace Animation {

// Morph tracks: one per facial morph target the library knows by name.
inline constexpr std::size_t kMorphTrackCount = 104;

// One float track per facial morph-target slot; track k animates name k of MorphTargetNames.
struct MorphTracks {
    std::array<Keyframe::RawFloatTrack, kMorphTrackCount> tracks{};
    float duration = 0.0f;  // the seconds a keyframe ratio of 1.0 stands for

    MorphTracks() = default;
    MorphTracks(const MorphTracks&) = delete;
    MorphTracks& operator=(const MorphTracks&) = delete;
    MorphTracks(MorphTracks&&) = default;
    MorphTracks& operator=(MorphTracks&&) = default;
};

// When `skeleton` is set: restPose has one transform per joint and the joint names are unique.
struct SkeletonData {
    std::unique_ptr<Keyframe::Skeleton> skeleton;
    std::vector<Keyframe::Transform> restPose;

    SkeletonData() = default;
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;
    SkeletonData(SkeletonData&&) = default;
    SkeletonData& operator=(SkeletonData&&) = default;
};

// After import: one joint track per skeleton joint (track index = joint index), each with at least one
// translation and one rotation key, and a duration of at least 0.001 s.
struct ClipData {
    // Declared first so that it is destroyed last: the morph tracks go first.
    std::unique_ptr<Keyframe::RawAnimation> rawAnimation;
    std::unique_ptr<MorphTracks> morphTracks;

    ClipData() = default;
    ClipData(const ClipData&) = delete;
    ClipData& operator=(const ClipData&) = delete;
    ClipData(ClipData&&) = default;
    ClipData& operator=(ClipData&&) = default;
};

}  // namespace Animation
