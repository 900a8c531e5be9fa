#include "serialization/import/spline_segment.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Serialization {
namespace {

using Quaternion = std::array<double, 4>;

bool Finite(std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float value) { return std::isfinite(value); });
}

bool Finite(const SplineSegment& segment) {
    return std::isfinite(segment.startTime) && std::isfinite(segment.endTime) && Finite(segment.startValue) &&
           Finite(segment.startOutTangent) && Finite(segment.endInTangent) && Finite(segment.endValue);
}

// Component c of the curve's second derivative by the segment's parameter s in [0, 1], at s = 0 or 1.
// It is affine in s, so its largest length over the segment is at one of these two ends.
double SecondDerivative(const SplineSegment& segment, std::size_t c, bool atEnd) {
    const double duration = segment.endTime - segment.startTime;
    const double v0 = segment.startValue[c];
    const double m0 = duration * segment.startOutTangent[c];
    const double v1 = segment.endValue[c];
    const double m1 = duration * segment.endInTangent[c];
    return atEnd ? 6.0 * v0 + 2.0 * m0 - 6.0 * v1 + 4.0 * m1 : -6.0 * v0 - 4.0 * m0 + 6.0 * v1 - 2.0 * m1;
}

// Linear interpolation between the ends of a part of length h (in s) departs from a curve by at most
// h²/8 times the largest length of its second derivative over the part: the parts needed for `bound`.
std::size_t PartsForBound(double secondDerivativeBound, double tolerance) {
    const double squared = secondDerivativeBound / (8.0 * tolerance);
    if (!(squared > 1.0)) {
        return 1;  // also for a NaN bound
    }
    const double cap = static_cast<double>(kMaxSplineParts);
    if (squared >= cap * cap) {
        return kMaxSplineParts;
    }
    return static_cast<std::size_t>(std::ceil(std::sqrt(squared)));
}

double Length(const Quaternion& q) { return std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]); }

Quaternion RotationAt(const SplineSegment& segment, double s) {
    Quaternion q{};
    EvaluateSpline(segment, segment.startTime + s * (segment.endTime - segment.startTime), SplineKind::Rotation, q);
    return q;
}

// The chord 2·sin(θ/2) between two unit quaternions, θ the angle of the rotation from one to the other.
double Chord(const Quaternion& p, const Quaternion& q) {
    const double x = p[3] * q[0] - p[0] * q[3] - p[1] * q[2] + p[2] * q[1];
    const double y = p[3] * q[1] - p[1] * q[3] - p[2] * q[0] + p[0] * q[2];
    const double z = p[3] * q[2] - p[2] * q[3] - p[0] * q[1] + p[1] * q[0];
    return 2.0 * std::min(1.0, std::sqrt(x * x + y * y + z * z));
}

// Whether `parts` equal parts keep normalised interpolation within `tolerance` of the rotation curve,
// checked at the middle of each part, where the departure of a short part peaks.
bool RotationPartsSuffice(const SplineSegment& segment, std::size_t parts, double tolerance) {
    Quaternion start = RotationAt(segment, 0.0);
    for (std::size_t i = 1; i <= parts; ++i) {
        const double s = static_cast<double>(i) / static_cast<double>(parts);
        const Quaternion end = RotationAt(segment, s);
        const double sign = start[0] * end[0] + start[1] * end[1] + start[2] * end[2] + start[3] * end[3] < 0.0 ? -1.0 : 1.0;
        Quaternion blend{};
        for (std::size_t c = 0; c < 4; ++c) {
            blend[c] = 0.5 * (start[c] + sign * end[c]);
        }
        const double length = Length(blend);
        if (!(length > 0.0)) {
            return false;
        }
        for (double& component : blend) {
            component /= length;
        }
        const double middle = (static_cast<double>(i) - 0.5) / static_cast<double>(parts);
        if (!(Chord(blend, RotationAt(segment, middle)) <= tolerance)) {
            return false;
        }
        start = end;
    }
    return true;
}

std::size_t RotationParts(const SplineSegment& segment, double tolerance) {
    // A first guess from the bound on the quaternion components: near unit length, a quaternion's change
    // of d moves the rotation's chord by about 2d. The check then doubles the parts until they suffice.
    double bound = 0.0;
    for (const bool atEnd : {false, true}) {
        double squared = 0.0;
        for (std::size_t c = 0; c < 4; ++c) {
            const double component = SecondDerivative(segment, c, atEnd);
            squared += component * component;
        }
        bound = std::max(bound, std::sqrt(squared));
    }
    Quaternion start{};
    Quaternion end{};
    for (std::size_t c = 0; c < 4; ++c) {
        start[c] = segment.startValue[c];
        end[c] = segment.endValue[c];
    }
    const double shortest = std::max(std::min(Length(start), Length(end)), 1.0e-3);
    std::size_t parts = PartsForBound(2.0 * bound / shortest, tolerance);
    while (parts < kMaxSplineParts && !RotationPartsSuffice(segment, parts, tolerance)) {
        parts = std::min(parts * 2, kMaxSplineParts);
    }
    return parts;
}

}  // namespace

void EvaluateSpline(const SplineSegment& segment, double time, SplineKind kind, std::span<double> out) {
    const double duration = segment.endTime - segment.startTime;
    const double s = duration > 0.0 ? std::clamp((time - segment.startTime) / duration, 0.0, 1.0) : 0.0;
    const double s2 = s * s;
    const double s3 = s2 * s;
    const double h00 = 2.0 * s3 - 3.0 * s2 + 1.0;
    const double h10 = s3 - 2.0 * s2 + s;
    const double h01 = -2.0 * s3 + 3.0 * s2;
    const double h11 = s3 - s2;
    for (std::size_t c = 0; c < out.size(); ++c) {
        out[c] = h00 * segment.startValue[c] + h10 * duration * segment.startOutTangent[c] +
                 h01 * segment.endValue[c] + h11 * duration * segment.endInTangent[c];
    }
    if (kind == SplineKind::Rotation) {
        double squared = 0.0;
        for (const double component : out) {
            squared += component * component;
        }
        const double length = std::sqrt(squared);
        if (!(length > 0.0)) {
            std::fill(out.begin(), out.end(), 0.0);
            out.back() = 1.0;
            return;
        }
        for (double& component : out) {
            component /= length;
        }
    }
}

std::size_t SplineParts(const SplineSegment& segment, std::span<const std::size_t> columns, SplineKind kind,
                        double tolerance) {
    if (!(segment.endTime > segment.startTime) || !Finite(segment)) {
        return 1;
    }
    if (kind == SplineKind::Rotation) {
        return RotationParts(segment, tolerance);
    }
    double bound = 0.0;
    for (const bool atEnd : {false, true}) {
        double squared = 0.0;
        for (const std::size_t c : columns) {
            const double component = SecondDerivative(segment, c, atEnd);
            if (kind == SplineKind::Scalars) {
                bound = std::max(bound, std::abs(component));
            } else {
                squared += component * component;
            }
        }
        bound = std::max(bound, std::sqrt(squared));
    }
    return PartsForBound(bound, tolerance);
}

}  // namespace Serialization
