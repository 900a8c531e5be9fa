#pragma once
// Removes keys that interpolation restores within a tolerance.

#include "keyframe/raw_animation.h"
#include "keyframe/skeleton.h"

namespace keyframe {

class AnimationOptimizer {
public:
    struct Setting {
        float tolerance = 0.001f;  // in the skeleton's length unit
        float distance = 0.1f;     // radius at which a rotation error is measured
    };
    Setting setting{};

    // Refuses (false, output untouched) a null output, an input that does not validate or one whose
    // track count differs from the skeleton's joint count. Otherwise output gets the input's name,
    // duration and track count, with each joint's translation, rotation and scale lists reduced
    // independently; lists of fewer than two keys are copied. Output may be the input itself.
    bool operator()(const RawAnimation& input, const Skeleton& skeleton, RawAnimation* output) const;
};

}  // namespace keyframe
