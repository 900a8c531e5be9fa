#pragma once
// An independent check of a reduced key list: evaluated in double precision, every original key must
// be restored within the tolerance by interpolating the kept keys around it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "keyframe/math.h"

namespace restoration_check {

using Keyframe::Float3;
using Keyframe::Quaternion;

struct Vec3d {
    double x, y, z;
};

struct Vec4d {
    double x, y, z, w;
};

inline Vec3d ToDouble(const Float3& v) { return {v.x, v.y, v.z}; }
inline Vec4d ToDouble(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

inline double Gap(const Vec3d& a, const Vec3d& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Chord between two rotations at the given radius, from the angle between them.
inline double Gap(const Vec4d& a, const Vec4d& b, double radius) {
    const double la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w);
    const double lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w);
    const double cosine = std::min(1.0, std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) / (la * lb));
    const double angle = 2.0 * std::acos(cosine);
    return 2.0 * radius * std::sin(angle / 2.0);
}

inline Vec3d Blend(const Vec3d& a, const Vec3d& b, double alpha) {
    return {a.x + (b.x - a.x) * alpha, a.y + (b.y - a.y) * alpha, a.z + (b.z - a.z) * alpha};
}

inline Vec4d Blend(const Vec4d& a, Vec4d b, double alpha) {
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0.0) {
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    return {a.x + (b.x - a.x) * alpha, a.y + (b.y - a.y) * alpha, a.z + (b.z - a.z) * alpha,
            a.w + (b.w - a.w) * alpha};
}

// Checks a reduced list against the original: it keeps the first key, holds only original keys in
// order, and at every original key time restores the key within the tolerance. After the last kept
// key the reduced list holds that key's value; when the original last key went, it lay within the
// tolerance of the kept key before it, so keys past that point are allowed twice the tolerance.
template <typename Key, typename GapFn, typename BlendFn>
void ExpectRestoresWithinTolerance(const std::vector<Key>& original, const std::vector<Key>& reduced,
                                   double tolerance, double slack, GapFn gap, BlendFn blend) {
    ASSERT_FALSE(reduced.empty());
    ASSERT_EQ(reduced.front().time, original.front().time);
    std::size_t next = 0;
    for (const Key& key : reduced) {
        while (next < original.size() && original[next].time != key.time) {
            ++next;
        }
        ASSERT_LT(next, original.size()) << "key at " << key.time << " is not an original key";
        ASSERT_TRUE(key.value == original[next].value) << "key at " << key.time << " changed its value";
    }

    const bool lastDropped = reduced.back().time != original.back().time;
    if (lastDropped) {
        EXPECT_LE(gap(ToDouble(reduced.back().value), ToDouble(original.back().value)), tolerance + slack);
    }
    std::size_t segment = 0;
    for (const Key& key : original) {
        while (segment + 1 < reduced.size() && reduced[segment + 1].time <= key.time) {
            ++segment;
        }
        const Key& left = reduced[segment];
        double error = 0.0;
        double allowed = tolerance + slack;
        if (segment + 1 < reduced.size()) {
            const Key& right = reduced[segment + 1];
            const double alpha = (double(key.time) - left.time) / (double(right.time) - left.time);
            error = gap(blend(ToDouble(left.value), ToDouble(right.value), alpha), ToDouble(key.value));
        } else {
            error = gap(ToDouble(left.value), ToDouble(key.value));
            if (lastDropped) {
                allowed += tolerance;
            }
        }
        EXPECT_LE(error, allowed) << "original key at " << key.time;
    }
}

}  // namespace restoration_check
