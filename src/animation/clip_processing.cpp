#include "animation/clip_processing.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "keyframe/additive_builder.h"
#include "keyframe/animation_optimizer.h"

namespace Animation {

bool MakeAdditive(ClipData& clip, const SkeletonData& skeleton) {
    auto additive = std::make_unique<Keyframe::RawAnimation>();
    const Keyframe::AdditiveAnimationBuilder builder;
    const std::span<const Keyframe::Transform> reference(skeleton.restPose.data(), skeleton.restPose.size());
    if (!builder(*clip.rawAnimation, reference, additive.get())) {
        return false;
    }
    clip.rawAnimation = std::move(additive);
    return true;
}

// Metres, for translations and (as the chord at kReductionDistance) for rotations. Level 1 removes only
// the translation keys interpolation restores exactly. Every tolerance lies below the smallest non-zero
// rotation error single precision shows (about 5e-4), so the levels differ in translations only.
float ReductionTolerance(OptimizationLevel level) {
    switch (level) {
        case 0:
        case 1: return 0.0f;
        case 2: return 1.0e-7f;
        case 3: return 1.0e-6f;
        default: return 1.0e-5f;
    }
}

double SplineTolerance(OptimizationLevel level) {
    return level <= 1 ? 1.0e-6 : static_cast<double>(ReductionTolerance(level));
}

namespace {

template <class Key>
float LastKeyTime(const std::vector<Key>& keys) {
    return keys.empty() ? -std::numeric_limits<float>::infinity() : keys.back().time;
}

// The last key time over every joint list; key times increase within a list.
float JointTracksEnd(const Keyframe::RawAnimation& clip) {
    float end = -std::numeric_limits<float>::infinity();
    for (const Keyframe::JointTrack& track : clip.tracks) {
        end = std::max({end, LastKeyTime(track.rotations), LastKeyTime(track.translations)});
    }
    return end;
}

// A game times and loops a clip by its last key, so a clip that holds still at its end must keep one
// key there. The list that gets it back lost its last key (a reduced list's keys are input keys and
// end on the input's last one unless that was held), so appending it keeps its times increasing.
void KeepClipEnd(const Keyframe::RawAnimation& input, Keyframe::RawAnimation& reduced, float otherTracksEnd) {
    const float end = JointTracksEnd(input);
    if (JointTracksEnd(reduced) >= end || otherTracksEnd >= end) {
        return;
    }
    for (std::size_t i = 0; i < input.tracks.size(); ++i) {
        const Keyframe::JointTrack& track = input.tracks[i];
        if (LastKeyTime(track.rotations) == end) {
            reduced.tracks[i].rotations.push_back(track.rotations.back());
            return;
        }
        if (LastKeyTime(track.translations) == end) {
            reduced.tracks[i].translations.push_back(track.translations.back());
            return;
        }
    }
}

}  // namespace

ReductionResult ReduceKeyframes(ClipData& clip, const Keyframe::Skeleton& skeleton, OptimizationLevel level,
                                float otherTracksEnd, const Keyframe::ParallelFor& parallelFor) {
    if (level == 0) {
        // Refused exactly where the optimiser would refuse it, without reducing.
        return Keyframe::AnimationOptimizer::Accepts(*clip.rawAnimation, skeleton) ? ReductionResult::Unchanged
                                                                                   : ReductionResult::Refused;
    }
    auto reduced = std::make_unique<Keyframe::RawAnimation>();
    const Keyframe::AnimationOptimizer optimizer(
        {.tolerance = ReductionTolerance(level), .distance = kReductionDistance}, parallelFor);
    // A refused clip stays as it was: the caller fails the call rather than write an empty clip.
    if (!optimizer(*clip.rawAnimation, skeleton, reduced.get())) {
        return ReductionResult::Refused;
    }
    KeepClipEnd(*clip.rawAnimation, *reduced, otherTracksEnd);
    clip.rawAnimation = std::move(reduced);
    return ReductionResult::Reduced;
}

}  // namespace Animation
