/*
 * Each key kind pairs an Interpolate with an Error that takes its result, both built on the
 * operations of math.h.
 */
#include "keyframe/key_distance.h"

#include <algorithm>
#include <cmath>

namespace Keyframe {

Float3 VectorKeyDistance::Interpolate(const Float3& left, const Float3& right, float alpha) const {
    return Lerp(left, right, alpha);
}

float VectorKeyDistance::Error(const Float3& restored, const Float3& key) const {
    return Length(Subtract(restored, key));
}

Quaternion RotationKeyDistance::Interpolate(const Quaternion& left, const Quaternion& right, float alpha) const {
    // q and -q are one rotation, but blending across a negative dot would take the long way round.
    const Quaternion nearRight = Dot(left, right) < 0.0f ? Negate(right) : right;
    return Normalize(Lerp(left, nearRight, alpha));
}

float RotationKeyDistance::Error(const Quaternion& restored, const Quaternion& key) const {
    // Squaring drops d's sign, and the min keeps rounding above 1 from reaching the root; d = 0.6
    // at distance 1 gives 2 · sqrt(0.64) = 1.6.
    const float d = Dot(restored, key);
    return 2.0f * distance * std::sqrt(1.0f - std::min(1.0f, d * d));
}

}  // namespace Keyframe
