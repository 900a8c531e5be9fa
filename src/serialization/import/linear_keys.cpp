/*
 * Turns a sampler's curve into keys for linear interpolation. CountLinearKeys bounds how many
 * there will be without visiting them, and ForEachLinearKey produces them; for splines both take
 * the number of parts from SplineParts on the same segment rows, so the bound holds for the walk.
 * Rows are read into buffers that are used again from key to key.
 */
#include "serialization/import/linear_keys.h"

#include <cmath>
#include <limits>
#include <vector>

namespace Serialization {
namespace {

float TimeOf(const SamplerCurve& curve, std::size_t key) {
    float time = 0.0f;
    curve.times->Read(key, &time);
    return time;
}

// Row `part` (0 in-tangent, 1 value, 2 out-tangent for CUBICSPLINE; 0 otherwise) of key `key`.
void ReadRow(const SamplerCurve& curve, std::size_t key, std::size_t part, std::span<float> row) {
    // For CUBICSPLINE with 5 elements per row, the value of key 2 is row 2 * 3 + 1 = 7, which
    // starts at element 35.
    const std::size_t rowIndex = key * RowsPerKey(curve.interpolation) + part;
    curve.values->ReadRange(rowIndex * curve.elementsPerRow, curve.elementsPerRow, row.data());
}

// The rows of one spline segment, read from the sampler.
class SegmentRows {
public:
    explicit SegmentRows(std::size_t width) : rows_(4 * width), width_(width) {}

    // The returned spans point into rows_, so the next Read overwrites them: finish with one
    // segment before reading another. `key` must not be the last key, since the row after it is
    // read too.
    SplineSegment Read(const SamplerCurve& curve, std::size_t key) {
        ReadRow(curve, key, 1, Row(0));
        ReadRow(curve, key, 2, Row(1));
        ReadRow(curve, key + 1, 0, Row(2));
        ReadRow(curve, key + 1, 1, Row(3));
        return {TimeOf(curve, key), TimeOf(curve, key + 1), Row(0), Row(1), Row(2), Row(3)};
    }

private:
    std::span<float> Row(std::size_t index) { return std::span<float>(rows_).subspan(index * width_, width_); }

    std::vector<float> rows_;
    std::size_t width_;
};

// The float times of a segment's inner samples, strictly between its keys' times and increasing:
// equal steps, rounded to float, those that rounding merges or pushes onto a key left out.
template <typename Visit>
void ForEachSampleTime(const SplineSegment& segment, std::size_t parts, Visit&& visit) {
    const float start = static_cast<float>(segment.startTime);
    const float end = static_cast<float>(segment.endTime);
    float last = start;
    for (std::size_t i = 1; i < parts; ++i) {
        const double step = static_cast<double>(i) / static_cast<double>(parts);
        const float time = static_cast<float>(segment.startTime + (segment.endTime - segment.startTime) * step);
        // Comparing with the last time given, not with the step, keeps times strictly increasing.
        // With keys at 0 and 1 and 4 parts the samples fall at 0.25, 0.5 and 0.75; between two
        // neighbouring floats there is no room and none is given.
        if (time > last && time < end) {
            visit(time);
            last = time;
        }
    }
}

}  // namespace

std::size_t RowsPerKey(Gltf::AnimationInterpolation interpolation) {
    return interpolation == Gltf::AnimationInterpolation::CubicSpline ? 3 : 1;
}

std::size_t CountLinearKeys(const SamplerCurve& curve, std::size_t limit) {
    const std::size_t count = curve.times->Count();
    // Zero keys must leave here, as 2 * count - 1 below would wrap around.
    if (count == 0 || curve.interpolation == Gltf::AnimationInterpolation::Linear) {
        return count;
    }
    if (curve.interpolation == Gltf::AnimationInterpolation::Step) {
        // One hold before each key but the first: 4 keys give at most 4 + 3 = 7.
        return 2 * count - 1;
    }
    SegmentRows rows(curve.width);
    std::size_t keys = count;
    for (std::size_t key = 0; key + 1 < count && keys <= limit; ++key) {
        // A segment of 4 parts has 3 inner samples; its end keys are already in `count`. The limit
        // is tested between segments, so the result can pass it by what the last segment adds.
        keys += SplineParts(rows.Read(curve, key), curve.columns, curve.kind, curve.tolerance) - 1;
    }
    return keys;
}

void ForEachLinearKey(const SamplerCurve& curve,
                      const std::function<void(LinearKeyKind, float, std::span<const float>)>& visit) {
    const std::size_t count = curve.times->Count();
    std::vector<float> row(curve.width);
    if (curve.interpolation != Gltf::AnimationInterpolation::CubicSpline) {
        std::vector<float> previous(curve.width);
        float previousTime = 0.0f;
        for (std::size_t key = 0; key < count; ++key) {
            const float time = TimeOf(curve, key);
            ReadRow(curve, key, 0, row);
            if (key > 0 && curve.interpolation == Gltf::AnimationInterpolation::Step) {
                // The hold sits one float step below the key, so for keys at 0 and 1 the old value
                // lasts until just under 1 and the jump takes a single step.
                const float hold = std::nextafter(time, -std::numeric_limits<float>::infinity());
                // When the two key times are neighbouring floats the hold would land on the
                // previous key's time and repeat it.
                if (hold > previousTime) {
                    visit(LinearKeyKind::Hold, hold, previous);
                }
            }
            visit(LinearKeyKind::Key, time, row);
            // Keeps this key's values for the next hold without copying. The buffers trade places
            // and are overwritten later, so a visitor must copy the row if it needs it after the
            // call.
            previous.swap(row);
            previousTime = time;
        }
        return;
    }
    SegmentRows rows(curve.width);
    std::vector<double> sample(curve.width);
    for (std::size_t key = 0; key < count; ++key) {
        ReadRow(curve, key, 1, row);
        visit(LinearKeyKind::Key, TimeOf(curve, key), row);
        if (key + 1 == count) {
            break;
        }
        const SplineSegment segment = rows.Read(curve, key);
        const std::size_t parts = SplineParts(segment, curve.columns, curve.kind, curve.tolerance);
        ForEachSampleTime(segment, parts, [&](float time) {
            // Evaluated at the rounded float time that the key will carry, not at the exact step,
            // so value and time belong together.
            EvaluateSpline(segment, time, curve.kind, sample);
            for (std::size_t c = 0; c < row.size(); ++c) {
                row[c] = static_cast<float>(sample[c]);
            }
            visit(LinearKeyKind::Sample, time, row);
        });
    }
}

}  // namespace Serialization
