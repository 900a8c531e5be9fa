#include "serialization/import/weights_curve_keys.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Serialization {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

SamplerCurve WeightsCurve(const WeightsChannel& opened, double splineTolerance, std::vector<std::size_t>& columns) {
    columns.clear();
    for (const AcceptedTarget& target : opened.accepted) {
        columns.push_back(target.column);
    }
    return {opened.times,   opened.weights,      opened.targetCount, opened.targetCount, opened.interpolation,
            SplineKind::Scalars, columns, splineTolerance};
}

// The ratio of a hold keyframe before a keyframe at `ratio`: its exported time is the largest float
// below that of `ratio`, or as near below it as a ratio gets. Nothing when that lies at or below the
// keyframe before (`previous`, exported time included).
std::optional<float> HoldRatio(float previous, float ratio, float duration) {
    if (!(duration > 0.0f) || !std::isfinite(duration)) {
        return std::nullopt;
    }
    const float exported = ratio * duration;
    float hold = std::clamp(std::nextafter(exported, -kInfinity) / duration, 0.0f, 1.0f);
    // Dividing and multiplying back rounds: a step or two down reaches a ratio exported below the key.
    for (int step = 0; step < 4 && !(hold * duration < exported); ++step) {
        hold = std::nextafter(hold, -kInfinity);
    }
    if (!(hold * duration < exported) || !(hold > previous) || !(hold * duration > previous * duration)) {
        return std::nullopt;
    }
    return hold;
}

}  // namespace

float KeyRatio(float time, float lastKeyTime) {
    if (time == 0.0f) {
        return 0.0f;
    }
    return std::clamp(time / lastKeyTime, 0.0f, 1.0f);
}

std::size_t WeightsKeyCount(const WeightsChannel& opened, double splineTolerance, std::size_t limit) {
    std::vector<std::size_t> columns;
    return CountLinearKeys(WeightsCurve(opened, splineTolerance, columns), limit);
}

void AppendWeightsCurveKeys(const WeightsChannel& opened, double splineTolerance, Animation::MorphTracks& morph) {
    std::vector<std::size_t> columns;
    const SamplerCurve curve = WeightsCurve(opened, splineTolerance, columns);
    std::optional<float> last;
    ForEachLinearKey(curve, [&](LinearKeyKind kind, float time, std::span<const float> row) {
        float ratio = KeyRatio(time, opened.lastKeyTime);
        if (kind == LinearKeyKind::Hold) {
            const float keyRatio = KeyRatio(std::nextafter(time, kInfinity), opened.lastKeyTime);
            const std::optional<float> hold = last ? HoldRatio(*last, keyRatio, morph.duration) : std::nullopt;
            if (!hold) {
                return;
            }
            ratio = *hold;
        } else if (kind == LinearKeyKind::Sample && last && !(ratio * morph.duration > *last * morph.duration)) {
            return;
        }
        for (const AcceptedTarget& target : opened.accepted) {
            morph.tracks[target.track].keyframes.push_back({ratio, row[target.column] * target.scale});
        }
        last = ratio;
    });
}

}  // namespace Serialization
