#include "animation/clip_processing.h"

#include <cstddef>
#include <span>

#include "keyframe/additive_builder.h"
#include "keyframe/animation_optimizer.h"

namespace Animation {

bool MakeAdditive(RawOzzAnimation& clip, const SkeletonData& skeleton) {
    auto additive = std::make_unique<keyframe::RawAnimation>();
    const keyframe::AdditiveAnimationBuilder builder;
    const std::span<const keyframe::Transform> reference(skeleton.restPose.data(), skeleton.restPose.size());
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

ReductionResult ReduceKeyframes(RawOzzAnimation& clip, const keyframe::Skeleton& skeleton, OptimizationLevel level) {
    if (level == 0) {
        // Refused exactly where the optimiser would refuse it, without reducing.
        return keyframe::AnimationOptimizer::Accepts(*clip.rawAnimation, skeleton) ? ReductionResult::Unchanged
                                                                                   : ReductionResult::Refused;
    }
    auto reduced = std::make_unique<keyframe::RawAnimation>();
    keyframe::AnimationOptimizer optimizer;
    optimizer.setting.distance = kReductionDistance;
    optimizer.setting.tolerance = ReductionTolerance(level);
    // A refused clip stays as it was: the caller fails the call rather than write an empty clip.
    if (!optimizer(*clip.rawAnimation, skeleton, reduced.get())) {
        return ReductionResult::Refused;
    }
    clip.rawAnimation = std::move(reduced);
    return ReductionResult::Reduced;
}

}  // namespace Animation
