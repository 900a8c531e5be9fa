#pragma once
// One segment of a glTF CUBICSPLINE curve, and how finely linear keys must sample it to stand for it.

#include <cstddef>
#include <span>

namespace Serialization {

// Parts a segment is cut into at most: the keys a hostile file can make one segment add are bounded,
// and the key budget bounds the segments. A segment whose tolerance needs more parts keeps this many.
inline constexpr std::size_t kMaxSplineParts = 4096;

// The segment between two keys: each value and tangent holds one float per component. glTF's tangents
// are per second, so the Hermite form scales them by the segment's duration.
struct SplineSegment {
    double startTime = 0.0;
    double endTime = 0.0;
    std::span<const float> startValue;
    std::span<const float> startOutTangent;
    std::span<const float> endInTangent;
    std::span<const float> endValue;
};

// How a curve's components are read, and how far apart two of its values are.
enum class SplineKind {
    Vector,    // a translation: the Euclidean distance
    Rotation,  // a quaternion x, y, z, w: normalised, the chord between the rotations
    Scalars,   // morph weights: each component is its own curve
};

// The curve at `time` (within the segment) in `out`, one double per component: glTF's Hermite form on
// every component, then normalised for a rotation (a zero-length result gives no rotation).
void EvaluateSpline(const SplineSegment& segment, double time, SplineKind kind, std::span<double> out);

// How many equal parts the segment is cut into so that linear interpolation between the curve's values
// at the cuts stays within `tolerance` of the curve, on the components listed in `columns` (for a
// rotation, all four). Rotations are interpolated as the runtime blends them: normalised, along the
// shorter arc. 1 when no inner key is needed, and for a segment whose times or values are not finite;
// at most kMaxSplineParts.
std::size_t SplineParts(const SplineSegment& segment, std::span<const std::size_t> columns, SplineKind kind,
                        double tolerance);

}  // namespace Serialization
