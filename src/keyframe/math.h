#pragma once
// The vector, quaternion and transform types of the keyframe layer, and the operations the builders need.

namespace keyframe {

struct Float3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    friend bool operator==(const Float3&, const Float3&) = default;
};

// x, y, z, w; not necessarily of unit length.
struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    friend bool operator==(const Quaternion&, const Quaternion&) = default;
};

struct Transform {
    Float3 translation{};
    Quaternion rotation{};
    Float3 scale{1.0f, 1.0f, 1.0f};
    static Transform Identity() { return {}; }
};

Quaternion Conjugate(const Quaternion& q);
// Hamilton product a × b.
Quaternion Multiply(const Quaternion& a, const Quaternion& b);
float Dot(const Quaternion& a, const Quaternion& b);

}  // namespace keyframe
