#pragma once
// Evaluates a key list at any time the way the runtime samples a clip, and measures the distance
// between two evaluated values.

#include <array>
#include <cstddef>
#include <span>

#include "gltf/document.h"

namespace Cli {

// One curve of a channel: `components` floats per row at `offset` within each row's `stride` floats
// (a weights channel holds one curve per morph target); a key holds one row, three for CUBICSPLINE
// (in-tangent, value, out-tangent). Times are finite and non-decreasing.
struct CurveView {
    std::span<const float> times;
    std::span<const float> values;
    std::size_t stride = 1;
    std::size_t offset = 0;
    std::size_t components = 1;  // 1 to 4
    bool rotation = false;       // x, y, z, w, normalised; linear keys along the shorter arc
    Gltf::AnimationInterpolation interpolation = Gltf::AnimationInterpolation::Linear;
};

using CurveValue = std::array<double, 4>;

// Evaluates one curve at times that never decrease, as glTF interpolates its sampler: linearly
// between the keys around each time, STEP holding each key until the next, CUBICSPLINE by the Hermite
// form with tangents scaled by the segment's duration. Before the first key the first is held, after
// the last the last. It walks the keys once, so sampling a curve at n times costs n plus its key count,
// not a search per time.
class CurveSampler {
public:
    explicit CurveSampler(const CurveView& curve) : curve_(curve) {}

    // `time` is not below the time of the call before.
    CurveValue At(double time);

private:
    CurveView curve_;
    std::size_t after_ = 0;  // the first key later than the time of the last call
};

// The times at which two curves are compared. For linear curves, their keys: the difference of two
// piecewise linear curves peaks at one. A STEP curve adds the largest float time below each key after
// the first, where the step has not yet been taken, and a CUBICSPLINE curve adds kSplineChecks - 1
// equally spaced times inside each segment. The times of both curves, merged, each once, in order.
class CheckTimes {
public:
    static constexpr std::size_t kSplineChecks = 32;

    CheckTimes(const CurveView& first, const CurveView& second) : curves_{Walk{&first}, Walk{&second}} {}

    // The next time, false once both curves are done.
    bool Next(double& time);

private:
    struct Walk {
        const CurveView* curve = nullptr;
        std::size_t key = 0;   // the key whose times come next
        std::size_t step = 0;  // within the key: 0 the hold time or the key, then the spline's inner times
        bool Peek(double& time);
        void Advance();
    };
    std::array<Walk, 2> curves_;
    bool started_ = false;
    double last_ = 0.0;
};

// Euclidean distance of the first `components` components.
double Distance(const CurveValue& a, const CurveValue& b, std::size_t components);

// The chord 2·sin(θ/2) between two rotations, θ the angle of the rotation from one to the other;
// 0 for the same rotation, whatever the quaternions' signs. Both are normalised first.
double RotationChord(const CurveValue& a, const CurveValue& b);

}  // namespace Cli
