#pragma once
// How far a key lies from the value that interpolating its neighbours restores, per key kind.
// All in single precision, in this exact order of operations: which keys survive a reduction
// depends on the rounding.

#include "keyframe/math.h"

namespace Keyframe {

// Translations: linear interpolation, error = Euclidean length of the difference.
struct VectorKeyDistance {
    Float3 Interpolate(const Float3& left, const Float3& right, float alpha) const;
    float Error(const Float3& restored, const Float3& key) const;
};

// Rotations: normalised linear interpolation along the shorter arc; error = the chord
// 2·distance·sqrt(1 - min(1, d²)) with d = dot(restored, key as stored), so a key that is not of
// exactly unit length shows an error even against itself.
struct RotationKeyDistance {
    float distance = 1.0f;  // metres: the radius at which the chord is measured, so the error is a length

    Quaternion Interpolate(const Quaternion& left, const Quaternion& right, float alpha) const;
    float Error(const Quaternion& restored, const Quaternion& key) const;
};

}  // namespace Keyframe
