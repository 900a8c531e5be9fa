#pragma once
// The error the keyframe reduction sees when it removes a key: the key as stored against the value
// the reduction restores from the keys it kept, by its own measure and in its single precision
// (translation: metres; rotation: the chord at kReductionDistance, against the key as stored). A level
// promises that every key it removed measures within its tolerance this way; recomputing the measure
// the same way, rather than in double precision, keeps rounding the reduction never saw from counting
// against it.

#include <array>
#include <cstddef>

#include "cli/shared/clip_evaluation.h"

namespace Cli {

using StoredValue = std::array<float, 4>;

// Evaluates a linear curve at times that never decrease, as the reduction restores it: the end keys as
// stored outside the keys and at a key's own time, else the reduction's interpolation between the two
// keys around the time. Walks the keys once.
class RestoredSampler {
public:
    explicit RestoredSampler(const CurveView& curve) : curve_(curve) {}

    // `time` is not below the time of the call before.
    StoredValue At(float time);

private:
    CurveView curve_;
    std::size_t after_ = 0;  // the first key later than the time of the last call
};

// The reduction's distance between a restored value and a key: 0 when they are the same floats.
float ReductionMeasure(const CurveView& curve, const StoredValue& restored, const StoredValue& key);

}  // namespace Cli
