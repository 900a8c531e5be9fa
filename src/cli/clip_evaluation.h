#pragma once
// Evaluates a key list at any time the way the runtime samples a clip, and measures the distance
// between two evaluated values.

#include <array>
#include <cstddef>
#include <span>

namespace cli {

// One curve of a channel: `components` floats per key at `offset` within each key's `stride` floats
// (a weights channel holds one curve per morph target). Times are finite and non-decreasing.
struct CurveView {
    std::span<const float> times;
    std::span<const float> values;
    std::size_t stride = 1;
    std::size_t offset = 0;
    std::size_t components = 1;  // 1 to 4
    bool rotation = false;       // x, y, z, w, interpolated along the shorter arc and normalised
};

using CurveValue = std::array<double, 4>;

// Linear interpolation between the keys around `time`; before the first key the first is held, after
// the last the last.
CurveValue Evaluate(const CurveView& curve, double time);

// Euclidean distance of the first `components` components.
double Distance(const CurveValue& a, const CurveValue& b, std::size_t components);

// The chord 2·sin(θ/2) between two rotations, θ the angle of the rotation from one to the other;
// 0 for the same rotation, whatever the quaternions' signs. Both are normalised first.
double RotationChord(const CurveValue& a, const CurveValue& b);

}  // namespace cli
