/*
 * Computes the motion of the synthetic clips from closed formulas: the joint index picks one of
 * three curve kinds, and the kind picks the function that turns a time into a translation or a
 * rotation. Frequencies, phases, amplitudes and breakpoint poses come from Hash01, keyed by an
 * index and a salt written at the call, so no state is kept and calls can come in any order.
 * Changing a salt, a range or the hash changes the clip. Times must not be negative, because
 * SegmentAt converts them to an unsigned breakpoint number.
 */
#include "synthetic_curves.h"

#include <cmath>
#include <cstdint>

namespace bench {
namespace {

constexpr float kTwoPi = 6.28318530718f;
// Piecewise-linear curves change direction every this many seconds.
constexpr float kSegmentSeconds = 0.7f;

// A fixed pseudo-random number in [0, 1) for (index, salt), independent of any library's generator.
float Hash01(std::size_t index, std::uint64_t salt) {
    // Unsigned arithmetic wraps, so every index and salt is valid input, however large.
    std::uint64_t x = static_cast<std::uint64_t>(index) * 0x9E3779B97F4A7C15ull + salt * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 29;
    // The shift leaves 24 bits, which a float holds exactly, so the largest result is (2^24 - 1) /
    // 2^24 and rounding cannot produce 1.
    return static_cast<float>(x >> 40) / static_cast<float>(1ull << 24);
}

float Signed(std::size_t index, std::uint64_t salt) { return 2.0f * Hash01(index, salt) - 1.0f; }

Keyframe::Float3 Axis(std::size_t joint, std::uint64_t salt) {
    // The added 1.5 keeps z in [0.5, 2.5), so the length is at least 0.5 and the divisions below
    // never divide by zero.
    Keyframe::Float3 axis{Signed(joint, salt), Signed(joint, salt + 1), Signed(joint, salt + 2) + 1.5f};
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    return {axis.x / length, axis.y / length, axis.z / length};
}

Keyframe::Quaternion AxisAngle(const Keyframe::Float3& axis, float angle) {
    const float s = std::sin(0.5f * angle);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(0.5f * angle)};
}

Keyframe::Quaternion Normalized(const Keyframe::Quaternion& q) {
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

Keyframe::Float3 RestOffset(std::size_t joint) {
    return {0.2f * Signed(joint, 11), 0.1f + 0.3f * Hash01(joint, 12), 0.2f * Signed(joint, 13)};
}

Keyframe::Float3 SmoothTranslation(std::size_t joint, float time) {
    const Keyframe::Float3 rest = RestOffset(joint);
    const float frequency = 0.3f + 1.7f * Hash01(joint, 21);
    const float phase = kTwoPi * Hash01(joint, 22);
    const float amplitude = 0.02f + 0.2f * Hash01(joint, 23);
    const float angle = kTwoPi * frequency * time + phase;
    // The factors 1, 1.7 and 0.6 on the angle give the three axes different periods, so they do
    // not repeat together after one cycle of x.
    return {rest.x + amplitude * std::sin(angle), rest.y + 0.5f * amplitude * std::sin(1.7f * angle + 1.0f),
            rest.z + amplitude * std::cos(0.6f * angle)};
}

Keyframe::Quaternion SmoothRotation(std::size_t joint, float time) {
    const float frequency = 0.2f + 1.5f * Hash01(joint, 31);
    const float phase = kTwoPi * Hash01(joint, 32);
    const float amplitude = 0.2f + 1.0f * Hash01(joint, 33);
    // The angle swings about an axis fixed per joint and stays within the amplitude, which is
    // below 1.2 radians.
    const float angle = amplitude * std::sin(kTwoPi * frequency * time + phase);
    return Normalized(AxisAngle(Axis(joint, 34), angle));
}

// Breakpoint b of a piecewise-linear curve, and where `time` lies between breakpoints.
struct Segment {
    std::size_t breakpoint = 0;
    float alpha = 0.0f;
};

Segment SegmentAt(float time) {
    // For example, 1.0 s gives position 1.43, hence breakpoint 1 and alpha 0.43.
    const float position = time / kSegmentSeconds;
    const float whole = std::floor(position);
    return {static_cast<std::size_t>(whole), position - whole};
}

Keyframe::Float3 BreakpointTranslation(std::size_t joint, std::size_t breakpoint) {
    const Keyframe::Float3 rest = RestOffset(joint);
    // Gives each joint its own run of hash indices; the runs of two joints stay apart while the
    // breakpoint number is below 7919.
    const std::size_t key = joint * 7919 + breakpoint;
    return {rest.x + 0.1f * Signed(key, 41), rest.y + 0.1f * Signed(key, 42), rest.z + 0.1f * Signed(key, 43)};
}

Keyframe::Quaternion BreakpointRotation(std::size_t joint, std::size_t breakpoint) {
    // The breakpoints of a joint share one axis and their angles lie within 0.8 radians of zero.
    // Two neighbours are therefore under 1.6 radians apart, so the interpolation in JointRotation
    // stays far from a zero quaternion that Normalized could not divide by.
    return AxisAngle(Axis(joint, 51), 0.8f * Signed(joint * 7919 + breakpoint, 52));
}

}  // namespace

CurveKind CurveKindOfJoint(std::size_t joint) {
    switch (joint % 4) {
        case 0:
        case 1: return CurveKind::Smooth;
        case 2: return CurveKind::Constant;
        default: return CurveKind::PiecewiseLinear;
    }
}

Keyframe::Float3 JointTranslation(std::size_t joint, float time) {
    switch (CurveKindOfJoint(joint)) {
        case CurveKind::Smooth: return SmoothTranslation(joint, time);
        case CurveKind::Constant: return RestOffset(joint);
        case CurveKind::PiecewiseLinear: {
            const Segment segment = SegmentAt(time);
            const Keyframe::Float3 a = BreakpointTranslation(joint, segment.breakpoint);
            // The end of this segment is the start of the next one, which keeps the curve
            // continuous across breakpoints.
            const Keyframe::Float3 b = BreakpointTranslation(joint, segment.breakpoint + 1);
            return Keyframe::Lerp(a, b, segment.alpha);
        }
    }
    return {};
}

Keyframe::Quaternion JointRotation(std::size_t joint, float time) {
    switch (CurveKindOfJoint(joint)) {
        case CurveKind::Smooth: return SmoothRotation(joint, time);
        case CurveKind::Constant: return Normalized(AxisAngle(Axis(joint, 61), 0.5f * Signed(joint, 62)));
        case CurveKind::PiecewiseLinear: {
            // Normalised linear interpolation, the interpolation the reduction measures against.
            const Segment segment = SegmentAt(time);
            const Keyframe::Quaternion a = BreakpointRotation(joint, segment.breakpoint);
            const Keyframe::Quaternion b = BreakpointRotation(joint, segment.breakpoint + 1);
            return Normalized(Keyframe::Lerp(a, b, segment.alpha));
        }
    }
    return {};
}

float MorphWeight(std::size_t target, float time) {
    const float frequency = 0.2f + 1.2f * Hash01(target, 71);
    const float phase = kTwoPi * Hash01(target, 72);
    // Maps the sine from [-1, 1] to [0, 1].
    return 0.5f + 0.5f * std::sin(kTwoPi * frequency * time + phase);
}

}  // namespace bench
