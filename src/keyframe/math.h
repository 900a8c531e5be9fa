#pragma once
// The vector, quaternion and transform types of the keyframe layer, and the operations the builders need.

namespace Keyframe {

struct Float3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    friend bool operator==(const Float3&, const Float3&) = default;
};

// x, y, z, w; not necessarily of unit length.
struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    friend bool operator==(const Quaternion&, const Quaternion&) = default;
};

// A rest pose: the clip carries no scale, so neither does its reference.
struct Transform {
    Float3 translation{};
    Quaternion rotation{};
};

Float3 Subtract(const Float3& a, const Float3& b);
// (b - a)·alpha + a, per component.
Float3 Lerp(const Float3& a, const Float3& b, float alpha);
float Length(const Float3& v);

Quaternion Conjugate(const Quaternion& q);
Quaternion Negate(const Quaternion& q);
// Hamilton product a × b.
Quaternion Multiply(const Quaternion& a, const Quaternion& b);
float Dot(const Quaternion& a, const Quaternion& b);
// (b - a)·alpha + a, per component; not normalised.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float alpha);
// q multiplied by 1 / sqrt(Dot(q, q)).
Quaternion Normalize(const Quaternion& q);

}  // namespace Keyframe
