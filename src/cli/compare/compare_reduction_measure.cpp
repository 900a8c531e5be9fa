/*
 * Recomputes, in single precision, what the reduction would restore at a time and how far that
 * lies from a stored key. RestoredSampler walks the kept keys forward and supplies the restored
 * value, and ReductionMeasure compares it with the key. Both use the reduction's own distance
 * types, so changing the arithmetic here would make the result differ from what the reduction
 * measured.
 */
#include "cli/compare/compare_reduction_measure.h"

#include <cmath>

#include "animation/clip_processing.h"
#include "keyframe/key_distance.h"

namespace Cli {
namespace {

// Components the curve lacks stay 0, so comparing two values of one curve as whole arrays is
// sound.
StoredValue StoredKey(const CurveView& curve, std::size_t key) {
    StoredValue value{0.0f, 0.0f, 0.0f, 0.0f};
    for (std::size_t c = 0; c < curve.components; ++c) {
        value[c] = curve.values[key * curve.stride + curve.offset + c];
    }
    return value;
}

Keyframe::Quaternion AsQuaternion(const StoredValue& v) { return {v[0], v[1], v[2], v[3]}; }
Keyframe::Float3 AsFloat3(const StoredValue& v) { return {v[0], v[1], v[2]}; }

}  // namespace

StoredValue RestoredSampler::At(float time) {
    const std::size_t count = curve_.times.size();
    // The index only moves forward, which is why times may not decrease. With keys at 0, 1 and 2,
    // a time of 0.5 stops at index 1 and a time of 1 at index 2, so a key's own time counts as
    // passed.
    while (after_ < count && !(time < curve_.times[after_])) {
        ++after_;
    }
    // The time lies before the first key. Key 0 is read without a test, so the curve must hold at
    // least one key.
    if (after_ == 0) {
        return StoredKey(curve_, 0);
    }
    if (after_ == count || curve_.times[after_ - 1] == time) {
        return StoredKey(curve_, after_ - 1);
    }
    // The reduction's own steps: alpha in single precision, then its interpolation of the kind.
    const float leftTime = curve_.times[after_ - 1];
    // The left key is earlier than the time and the right one later, so the divisor is above 0.
    // Keys at 0 and 2 give 0.25 for a time of 0.5.
    const float alpha = (time - leftTime) / (curve_.times[after_] - leftTime);
    const StoredValue left = StoredKey(curve_, after_ - 1);
    const StoredValue right = StoredKey(curve_, after_);
    if (curve_.rotation) {
        const Keyframe::Quaternion q =
            Keyframe::RotationKeyDistance{Animation::kReductionDistance}.Interpolate(AsQuaternion(left),
                                                                                     AsQuaternion(right), alpha);
        return {q.x, q.y, q.z, q.w};
    }
    if (curve_.components == 3) {
        const Keyframe::Float3 v = Keyframe::VectorKeyDistance{}.Interpolate(AsFloat3(left), AsFloat3(right), alpha);
        return {v.x, v.y, v.z, 0.0f};
    }
    StoredValue value{0.0f, 0.0f, 0.0f, 0.0f};
    for (std::size_t c = 0; c < curve_.components; ++c) {
        value[c] = (right[c] - left[c]) * alpha + left[c];
    }
    return value;
}

float ReductionMeasure(const CurveView& curve, const StoredValue& restored, const StoredValue& key) {
    if (restored == key) {
        return 0.0f;
    }
    float error = 0.0f;
    if (curve.rotation) {
        error = Keyframe::RotationKeyDistance{Animation::kReductionDistance}.Error(AsQuaternion(restored),
                                                                                    AsQuaternion(key));
    } else if (curve.components == 3) {
        error = Keyframe::VectorKeyDistance{}.Error(AsFloat3(restored), AsFloat3(key));
    } else {
        // Only the first component is compared, which suits a curve of single values such as a
        // weight.
        error = std::fabs(restored[0] - key[0]);
    }
    // A NaN would compare false against a tolerance and so look within it; infinity counts as
    // over.
    return std::isnan(error) ? INFINITY : error;
}

}  // namespace Cli
