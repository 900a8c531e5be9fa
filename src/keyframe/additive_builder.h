#pragma once
// Turns a clip into deltas against a reference pose.

#include <span>

#include "keyframe/math.h"
#include "keyframe/raw_animation.h"

namespace Keyframe {

class AdditiveAnimationBuilder {
public:
    // Refuses (false, output untouched) a null output, an input that does not validate or one with
    // more tracks than reference transforms.
    // Otherwise output gets the same duration, track count, key times and positions, with
    // translation - reference translation and conjugate(reference rotation) × rotation; the output is
    // validated before true is returned.
    [[nodiscard]] bool operator()(const RawAnimation& input, std::span<const Transform> reference, RawAnimation* output) const;
};

}  // namespace Keyframe
