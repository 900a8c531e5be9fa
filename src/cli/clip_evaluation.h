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

// Evaluates one curve at times that never decrease, by linear interpolation between the keys around
// each time; before the first key the first is held, after the last the last. It walks the keys once,
// so sampling a curve at n times costs n plus its key count, not a search per time.
class CurveSampler {
public:
    explicit CurveSampler(const CurveView& curve) : curve_(curve) {}

    // `time` is not below the time of the call before.
    CurveValue At(double time);

private:
    CurveView curve_;
    std::size_t after_ = 0;  // the first key later than the time of the last call
};

// Euclidean distance of the first `components` components.
double Distance(const CurveValue& a, const CurveValue& b, std::size_t components);

// The chord 2·sin(θ/2) between two rotations, θ the angle of the rotation from one to the other;
// 0 for the same rotation, whatever the quaternions' signs. Both are normalised first.
double RotationChord(const CurveValue& a, const CurveValue& b);

}  // namespace cli
