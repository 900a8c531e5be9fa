/*
 * Plain float arithmetic on vectors and quaternions, each result computed from the arguments
 * alone.
 */
#include "keyframe/math.h"

#include <cmath>

namespace Keyframe {

Float3 Subtract(const Float3& a, const Float3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Float3 Lerp(const Float3& a, const Float3& b, float alpha) {
    // Alpha 1 may miss b by rounding; a.x = 2, b.x = 6 and alpha 0.25 give 4 · 0.25 + 2 = 3.
    return {(b.x - a.x) * alpha + a.x, (b.y - a.y) * alpha + a.y, (b.z - a.z) * alpha + a.z};
}

float Length(const Float3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// For a unit quaternion this is the inverse rotation.
Quaternion Conjugate(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }

Quaternion Negate(const Quaternion& q) { return {-q.x, -q.y, -q.z, -q.w}; }

Quaternion Multiply(const Quaternion& a, const Quaternion& b) {
    // The order of the factors matters: as a rotation, the product turns by b first and then by a.
    return {
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
    };
}

float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float alpha) {
    return {
        (b.x - a.x) * alpha + a.x,
        (b.y - a.y) * alpha + a.y,
        (b.z - a.z) * alpha + a.z,
        (b.w - a.w) * alpha + a.w,
    };
}

Quaternion Normalize(const Quaternion& q) {
    // q must not be all zeros: the inverse would be infinite and the components NaN.
    const float inverseLength = 1.0f / std::sqrt(Dot(q, q));
    return {q.x * inverseLength, q.y * inverseLength, q.z * inverseLength, q.w * inverseLength};
}

}  // namespace Keyframe
