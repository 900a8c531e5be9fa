/*
 * Evaluates curves straight from their channels' float arrays and measures how far apart two
 * values lie. Values travel as four doubles with unused components at 0, so every path shares one
 * type. The sampler remembers its place between calls, which is why times must not go backwards.
 */
#include "cli/clip_evaluation.h"

#include <algorithm>
#include <cmath>

namespace cli {
namespace {

CurveValue KeyValue(const CurveView& curve, std::size_t key) {
    CurveValue value{0.0, 0.0, 0.0, 0.0};
    const std::size_t first = key * curve.stride + curve.offset;
    for (std::size_t c = 0; c < curve.components; ++c) {
        value[c] = static_cast<double>(curve.values[first + c]);
    }
    return value;
}

double Dot(const CurveValue& a, const CurveValue& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

// A zero-length quaternion stands for no rotation.
CurveValue Normalize(const CurveValue& q) {
    const double length = std::sqrt(Dot(q, q));
    // Written as a negation so that a NaN length takes this branch too.
    if (!(length > 0.0)) {
        return {0.0, 0.0, 0.0, 1.0};
    }
    return {q[0] / length, q[1] / length, q[2] / length, q[3] / length};
}

}  // namespace

CurveValue CurveSampler::At(double time) {
    const std::size_t count = curve_.times.size();
    // The first key after `time`: its predecessor starts the segment.
    while (after_ < count && !(time < static_cast<double>(curve_.times[after_]))) {
        ++after_;
    }
    CurveValue value;
    if (after_ == 0) {
        // Reads key 0 unconditionally, so a curve needs at least one key.
        value = KeyValue(curve_, 0);
    } else if (after_ == count) {
        value = KeyValue(curve_, count - 1);
    } else {
        const double t0 = curve_.times[after_ - 1];
        const double t1 = curve_.times[after_];
        // The walk leaves t0 <= time < t1, so the divisor is above zero even where keys share a
        // time. Keys at 1 and 3 give 0.25 for time 1.5.
        const double alpha = (time - t0) / (t1 - t0);
        const CurveValue a = KeyValue(curve_, after_ - 1);
        CurveValue b = KeyValue(curve_, after_);
        // q and -q are the same rotation; a negative dot product means blending would take the
        // longer way round, so one end is negated.
        if (curve_.rotation && Dot(a, b) < 0.0) {
            for (double& component : b) {
                component = -component;
            }
        }
        for (std::size_t c = 0; c < value.size(); ++c) {
            value[c] = a[c] + (b[c] - a[c]) * alpha;
        }
    }
    // A straight blend of two unit quaternions is generally shorter than 1, so its length is
    // restored.
    return curve_.rotation ? Normalize(value) : value;
}

double Distance(const CurveValue& a, const CurveValue& b, std::size_t components) {
    double sum = 0.0;
    for (std::size_t c = 0; c < components; ++c) {
        sum += (a[c] - b[c]) * (a[c] - b[c]);
    }
    return std::sqrt(sum);
}

double RotationChord(const CurveValue& a, const CurveValue& b) {
    const CurveValue p = Normalize(a);
    const CurveValue q = Normalize(b);
    // The vector part of conjugate(p) × q is sin(θ/2) times the axis; its length stays exact for small
    // angles, where 1 - dot² would cancel.
    const double x = p[3] * q[0] - p[0] * q[3] - p[1] * q[2] + p[2] * q[1];
    const double y = p[3] * q[1] - p[1] * q[3] - p[2] * q[0] + p[0] * q[2];
    const double z = p[3] * q[2] - p[2] * q[3] - p[0] * q[1] + p[1] * q[0];
    // Rounding can push the sine just above 1, hence the clamp. Rotations 90 degrees apart give 2
    // * sin(45°), about 1.414.
    return 2.0 * std::min(1.0, std::sqrt(x * x + y * y + z * z));
}

}  // namespace cli
