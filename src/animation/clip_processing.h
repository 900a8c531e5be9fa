#pragma once
// Optional transformations of a clip's joint tracks between import and export. The morph tracks are
// never touched.

#include <cstdint>
#include <limits>

#include "animation/containers.h"
#include "keyframe/parallel_for.h"

namespace Animation {

using OptimizationLevel = std::uint8_t;

// Metres: rotation errors are measured as the chord at 1 m, so a level's tolerance reads as metres for
// rotations as for translations.
inline constexpr float kReductionDistance = 1.0f;

// Replaces the joint tracks by their deltas against skeleton.restPose. False, with the clip unchanged,
// when the clip does not validate or has more tracks than rest-pose transforms.
[[nodiscard]] bool MakeAdditive(ClipData& clip, const SkeletonData& skeleton);

// The reduction tolerance of a level, in metres (level 0 has none and reduces nothing).
float ReductionTolerance(OptimizationLevel level);

// How closely import samples a CUBICSPLINE channel at a level, in the same unit: the level's reduction
// tolerance, and 1e-6 at the levels that remove only what changes nothing (0 and 1), where sampling
// still has to stop somewhere.
double SplineTolerance(OptimizationLevel level);

enum class ReductionResult { Unchanged, Reduced, Refused };

// Level 0 leaves the clip untouched. Otherwise the joint tracks are replaced by their reduction
// (Keyframe::AnimationOptimizer: Ramer-Douglas-Peucker over each key list at the level's tolerance). A
// clip the optimiser refuses (it does not validate, or its track count differs from the skeleton's
// joint count) is left as it was and Refused is returned, at level 0 too: a clip whose key times go
// back is no more valid output for being left unreduced.
//
// The reduction never shortens the clip. It drops the last key of a list that holds still at the end,
// so when every list does, the reduced lists would end before the input's last key time. Unless
// `otherTracksEnd` (the time the clip's other written tracks, the morph weights, reach) is as late, the
// first list in written order (by joint, rotations before translations) that ended at that time then
// keeps its last key. Every other list is the optimiser's.
//
// With a parallelFor the joint tracks are reduced as its items (see Keyframe::AnimationOptimizer), with
// the same result; empty, they are reduced one after the other on the calling thread.
ReductionResult ReduceKeyframes(ClipData& clip, const Keyframe::Skeleton& skeleton, OptimizationLevel level,
                                float otherTracksEnd = -std::numeric_limits<float>::infinity(),
                                const Keyframe::ParallelFor& parallelFor = {});

}  // namespace Animation
