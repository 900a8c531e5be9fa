/*
 * Samples animation curves at given times, produces the times at which two curves should be
 * compared, and measures how far apart two samples are. CheckTimes merges the times of both curves
 * into one rising sequence, which suits CurveSampler, since it only walks forward through its
 * keys. Samples have four doubles whatever the curve's width. Both classes keep their position
 * between calls, so another pass over a curve needs new objects.
 */
#include "cli/shared/clip_evaluation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Cli {
namespace {

bool IsSpline(const CurveView& curve) { return curve.interpolation == Gltf::AnimationInterpolation::CubicSpline; }

// Row `part` of key `key`: for CUBICSPLINE 0 is the in-tangent, 1 the value, 2 the out-tangent.
CurveValue Row(const CurveView& curve, std::size_t key, std::size_t part) {
    // Components the curve does not have stay zero, so code that loops over all four can treat
    // every curve alike.
    CurveValue value{0.0, 0.0, 0.0, 0.0};
    // For a CUBICSPLINE curve with stride 5 and offset 2, the value row of key 4 starts at (4 × 3
    // + 1) × 5 + 2 = 67.
    const std::size_t first = (key * (IsSpline(curve) ? 3 : 1) + part) * curve.stride + curve.offset;
    for (std::size_t c = 0; c < curve.components; ++c) {
        value[c] = static_cast<double>(curve.values[first + c]);
    }
    return value;
}

CurveValue KeyValue(const CurveView& curve, std::size_t key) { return Row(curve, key, IsSpline(curve) ? 1 : 0); }

// glTF's Hermite form between keys `key` and `key` + 1, tangents scaled by the segment's duration.
CurveValue SplineValue(const CurveView& curve, std::size_t key, double time) {
    const double t0 = curve.times[key];
    // Above zero even where key times repeat: At picks the segment so that its first key is at or
    // before `time` and its second strictly after.
    const double duration = static_cast<double>(curve.times[key + 1]) - t0;
    const double s = (time - t0) / duration;
    const double s2 = s * s;
    const double s3 = s2 * s;
    const CurveValue v0 = Row(curve, key, 1);
    const CurveValue m0 = Row(curve, key, 2);
    const CurveValue m1 = Row(curve, key + 1, 0);
    const CurveValue v1 = Row(curve, key + 1, 1);
    CurveValue value{};
    for (std::size_t c = 0; c < value.size(); ++c) {
        // The four weights are 1, 0, 0, 0 at s = 0, giving exactly v0; at s = 1 only v1 would be
        // left.
        value[c] = (2.0 * s3 - 3.0 * s2 + 1.0) * v0[c] + (s3 - 2.0 * s2 + s) * duration * m0[c] +
                   (-2.0 * s3 + 3.0 * s2) * v1[c] + (s3 - s2) * duration * m1[c];
    }
    return value;
}

double Dot(const CurveValue& a, const CurveValue& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

// A zero-length quaternion stands for no rotation.
CurveValue Normalize(const CurveValue& q) {
    const double length = std::sqrt(Dot(q, q));
    // Written as a negation so that a NaN length also gives the identity instead of spreading
    // through the division.
    if (!(length > 0.0)) {
        return {0.0, 0.0, 0.0, 1.0};
    }
    return {q[0] / length, q[1] / length, q[2] / length, q[3] / length};
}

}  // namespace

CurveValue CurveSampler::At(double time) {
    // `after_` never moves back, so an earlier time than the last would be evaluated in the wrong
    // segment. A time equal to a key's moves past that key: with keys at 0, 1 and 2, time 1 leaves
    // `after_` at 2 and samples the second segment at its start. The curve needs at least one key,
    // as key 0 or the last is read outside the segments.
    const std::size_t count = curve_.times.size();
    // The first key after `time`: its predecessor starts the segment.
    while (after_ < count && !(time < static_cast<double>(curve_.times[after_]))) {
        ++after_;
    }
    CurveValue value;
    if (after_ == 0) {
        value = KeyValue(curve_, 0);
    } else if (after_ == count) {
        value = KeyValue(curve_, count - 1);
    } else if (curve_.interpolation == Gltf::AnimationInterpolation::Step) {
        value = KeyValue(curve_, after_ - 1);
    } else if (IsSpline(curve_)) {
        value = SplineValue(curve_, after_ - 1, time);
    } else {
        const double t0 = curve_.times[after_ - 1];
        const double t1 = curve_.times[after_];
        const double alpha = (time - t0) / (t1 - t0);
        const CurveValue a = KeyValue(curve_, after_ - 1);
        CurveValue b = KeyValue(curve_, after_);
        // q and -q are the same rotation, so flipping one end when the dot product is negative
        // makes the blend take the shorter arc.
        if (curve_.rotation && Dot(a, b) < 0.0) {
            for (double& component : b) {
                component = -component;
            }
        }
        for (std::size_t c = 0; c < value.size(); ++c) {
            value[c] = a[c] + (b[c] - a[c]) * alpha;
        }
    }
    // Held, STEP and spline values are normalised too, not only blended ones, so a rotation always
    // leaves here with unit length up to rounding.
    return curve_.rotation ? Normalize(value) : value;
}

// Moves past positions that yield no time, but stays on the one it reports, so Next can peek at
// both walks and advance just one.
bool CheckTimes::Walk::Peek(double& time) {
    const std::span<const float> times = curve->times;
    while (key < times.size()) {
        const double keyTime = times[key];
        switch (curve->interpolation) {
            case Gltf::AnimationInterpolation::Linear: time = keyTime; return true;
            case Gltf::AnimationInterpolation::Step:
                if (step == 0) {
                    // Stepping in float precision gives the last time a float can hold before the
                    // key. When the previous key is the very next float below, the hold time would
                    // equal that key, so it is dropped and only the key's own time remains.
                    const float hold = std::nextafter(times[key], -std::numeric_limits<float>::infinity());
                    if (key > 0 && hold > times[key - 1]) {
                        time = hold;
                        return true;
                    }
                    step = 1;
                }
                time = keyTime;
                return true;
            case Gltf::AnimationInterpolation::CubicSpline:
                if (step == 0) {
                    time = keyTime;
                    return true;
                }
                // Between keys at 0 and 1 the inner times run from 1/32 = 0.03125 to 31/32 =
                // 0.96875. The last key has no segment and yields only its own time.
                if (key + 1 < times.size() && step < kSplineChecks) {
                    const double inner = static_cast<double>(step) / static_cast<double>(kSplineChecks);
                    time = keyTime + (static_cast<double>(times[key + 1]) - keyTime) * inner;
                    return true;
                }
                ++key;
                step = 0;
                break;
        }
    }
    return false;
}

// Call after a Peek that returned true: for STEP, Peek may already have set `step` to 1 where
// there is no hold time, and this then goes to the next key.
void CheckTimes::Walk::Advance() {
    switch (curve->interpolation) {
        case Gltf::AnimationInterpolation::Linear: ++key; break;
        case Gltf::AnimationInterpolation::Step:
            if (step == 0) {
                step = 1;
            } else {
                ++key;
                step = 0;
            }
            break;
        // Peek carries over to the next key once the inner times are used up.
        case Gltf::AnimationInterpolation::CubicSpline: ++step; break;
    }
}

bool CheckTimes::Next(double& time) {
    for (;;) {
        double first = 0.0;
        double second = 0.0;
        const bool hasFirst = curves_[0].Peek(first);
        const bool hasSecond = curves_[1].Peek(second);
        if (!hasFirst && !hasSecond) {
            return false;
        }
        // On a tie the first curve goes first; the second's equal time comes up on the next round
        // and is dropped below. Keys 0, 1 and 0, 2 come out as 0, 1, 2.
        const bool takeFirst = hasFirst && (!hasSecond || first <= second);
        time = takeFirst ? first : second;
        curves_[takeFirst ? 0 : 1].Advance();
        // `last_` starts at 0, so without `started_` a first key at time 0 would be skipped.
        if (!started_ || time > last_) {
            started_ = true;
            last_ = time;
            return true;
        }
    }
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
    // Rounding can push the length just above 1, which the minimum cuts off. A quarter turn gives
    // 2 × sin(45°), about 1.414, and a half turn gives 2, the largest result.
    return 2.0 * std::min(1.0, std::sqrt(x * x + y * y + z * z));
}

}  // namespace Cli
