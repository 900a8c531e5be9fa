#include "cli/compare/clip_comparison.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <string_view>
#include <utility>

#include "cli/compare/compare_reduction_measure.h"
#include "cli/shared/clip_evaluation.h"
#include "cli/shared/held_bytes.h"

namespace Cli {
namespace {

// One curve, pointing into its channel's keys.
struct Curve {
    std::string_view target;
    Gltf::AnimationPath path = Gltf::AnimationPath::Translation;
    const ChannelKeys* channel = nullptr;
    std::size_t targetIndex = 0;  // weights: the target's place within each key
};

using CurveKey = std::pair<std::string_view, Gltf::AnimationPath>;

CurveKey Key(const Curve& curve) { return {curve.target, curve.path}; }

CurveView View(const Curve& curve) {
    const ChannelKeys& channel = *curve.channel;
    const std::size_t width = channel.ValueWidth();
    if (curve.path == Gltf::AnimationPath::Weights) {
        return {channel.times, channel.values, width, curve.targetIndex, 1, false, channel.interpolation};
    }
    return {channel.times,
            channel.values,
            width,
            0,
            width,
            curve.path == Gltf::AnimationPath::Rotation,
            channel.interpolation};
}

std::size_t CurveCount(const AnimationKeys& clip) {
    std::size_t count = 0;
    for (const ChannelKeys& channel : clip.channels) {
        count += channel.path == Gltf::AnimationPath::Weights ? channel.targetNames.size() : 1;
    }
    return count;
}

// Every curve in channel order; empty when the list would pass `budget`.
std::optional<std::vector<Curve>> Curves(const AnimationKeys& clip, Budget::ResourceBudget& budget) {
    const std::size_t count = CurveCount(clip);
    if (!budget.TryCharge(ArrayBytes(count, sizeof(Curve)))) {
        return std::nullopt;
    }
    std::vector<Curve> curves;
    curves.reserve(count);
    for (const ChannelKeys& channel : clip.channels) {
        if (channel.path == Gltf::AnimationPath::Weights) {
            for (std::size_t j = 0; j < channel.targetNames.size(); ++j) {
                curves.push_back({channel.targetNames[j], channel.path, &channel, j});
            }
        } else {
            curves.push_back({channel.node, channel.path, &channel, 0});
        }
    }
    return curves;
}

// The first curve (in channel order) of each name and path, sorted by name and path.
using CurveIndex = std::vector<const Curve*>;

// Empty when the index would pass `budget`.
std::optional<CurveIndex> FirstOfEach(const std::vector<Curve>& curves, Budget::ResourceBudget& budget) {
    if (!budget.TryCharge(ArrayBytes(curves.size(), sizeof(const Curve*)))) {
        return std::nullopt;
    }
    CurveIndex index;
    index.reserve(curves.size());
    for (const Curve& curve : curves) {
        index.push_back(&curve);
    }
    // Curves of one name and path fall in channel order, so the first of each run is the one that counts.
    std::sort(index.begin(), index.end(), [](const Curve* a, const Curve* b) {
        return Key(*a) != Key(*b) ? Key(*a) < Key(*b) : std::less<const Curve*>()(a, b);
    });
    index.erase(std::unique(index.begin(), index.end(),
                            [](const Curve* a, const Curve* b) { return Key(*a) == Key(*b); }),
                index.end());
    return index;
}

// The curve of `index` with the name and path of `curve`, or null.
const Curve* Find(const CurveIndex& index, const Curve& curve) {
    const CurveKey key = Key(curve);
    const auto found = std::lower_bound(index.begin(), index.end(), key, [](const Curve* entry, const CurveKey& wanted) {
        return Key(*entry) < wanted;
    });
    return found != index.end() && Key(**found) == key ? *found : nullptr;
}

// Where the other file's joint of the curve's name stands, as a curve; empty when it has no such node.
std::optional<CurveView> RestOf(const Curve& curve, const RestPose& other) {
    if (curve.path == Gltf::AnimationPath::Weights) {
        return RestWeightCurve();
    }
    const RestTransform* rest = other.Find(curve.target);
    if (rest == nullptr) {
        return std::nullopt;
    }
    return RestCurve(*rest, curve.path);
}

// Single precision tells two rotations apart only to about this chord (the dot product of unit
// quaternions rounds to 1 within a few units in the last place). Where the reduction's measure cannot
// be recomputed (import sampled a STEP or CUBICSPLINE rotation, or the keys compared are composed
// from additive deltas the reduction measured), this much is allowed on top of the tolerance.
constexpr double kRotationResolution = 2.0e-3;

// What a level promises for a curve whose reduction measure is not recomputed: the distance stays within
// the tolerance plus how closely import samples a spline (weights are never reduced).
double SampledPromise(Gltf::AnimationPath path, Animation::OptimizationLevel level) {
    const double tolerance = static_cast<double>(Animation::ReductionTolerance(level));
    const double resolution = path == Gltf::AnimationPath::Rotation ? kRotationResolution : 0.0;
    return tolerance + Animation::SplineTolerance(level) + resolution;
}

double Difference(const CurveView& curve, const CurveValue& a, const CurveValue& b) {
    const double difference = curve.rotation ? RotationChord(a, b) : Distance(a, b, curve.components);
    return std::isnan(difference) ? std::numeric_limits<double>::infinity() : difference;
}

// What measuring every curve gathers. `where` follows each kind's largest difference, copied into
// `largest` once every curve is measured.
struct Tally {
    std::array<LargestError, 4> largest;
    std::array<std::string_view, 4> where{};
    std::array<ErrorProfile, 4> profiles;
    WorstCurves worst;
    WorstCurves over;
    ComparisonSettings settings;
};

// One curve of the original against its counterpart in the optimised clip, either being a rest curve.
struct MeasuredPair {
    std::string_view target;
    Gltf::AnimationPath path = Gltf::AnimationPath::Translation;
    CurveView original;
    CurveView optimised;
    std::span<const float> times;  // where both are evaluated when both are linear
    ComparedWith with = ComparedWith::Curve;
};

bool BothLinear(const MeasuredPair& pair) {
    return pair.original.interpolation == Gltf::AnimationInterpolation::Linear &&
           pair.optimised.interpolation == Gltf::AnimationInterpolation::Linear;
}

// What the page plots for a difference: rotations in degrees, the rest as measured.
double Plotted(Gltf::AnimationPath path, double difference) {
    return path == Gltf::AnimationPath::Rotation ? ChordDegrees(difference) : difference;
}

void Measure(const MeasuredPair& pair, Tally& tally) {
    const std::size_t kind = static_cast<std::size_t>(pair.path);
    LargestError& largest = tally.largest[kind];
    ++(pair.with == ComparedWith::Curve ? largest.curves : largest.restPoseCurves);
    CurveSampler originalSampler(pair.original);
    CurveSampler optimisedSampler(pair.optimised);
    WorstCurve curve{pair.target, pair.path, 0.0, 0.0, pair.with};
    const auto measureAt = [&](double time) {
        const double difference = Difference(pair.original, originalSampler.At(time), optimisedSampler.At(time));
        if (difference > curve.error) {
            curve.error = difference;
            curve.time = time;
        }
        return difference;
    };
    bool over = false;
    if (BothLinear(pair) && !tally.settings.composed) {
        // At the original's keys, the reduction's own measure of what it restores there.
        RestoredSampler originalKeys(pair.original);
        RestoredSampler restored(pair.optimised);
        const float tolerance = Animation::ReductionTolerance(tally.settings.level);
        for (const float time : pair.times) {
            const double difference = measureAt(time);
            const float measured = ReductionMeasure(pair.original, restored.At(time), originalKeys.At(time));
            curve.measured = std::max(curve.measured, static_cast<double>(measured));
            over = over || measured > tolerance;
            // Translations plot what is held to the tolerance line; rotations the angle.
            tally.profiles[kind].Add(time, pair.path == Gltf::AnimationPath::Translation
                                               ? static_cast<double>(measured)
                                               : Plotted(pair.path, difference));
        }
    } else {
        CheckTimes times(pair.original, pair.optimised);
        for (double time = 0.0; times.Next(time);) {
            tally.profiles[kind].Add(time, Plotted(pair.path, measureAt(time)));
        }
        curve.measured = curve.error * (pair.path == Gltf::AnimationPath::Rotation ? Animation::kReductionDistance : 1.0);
        over = curve.measured > SampledPromise(pair.path, tally.settings.level);
    }
    curve.over = over && HeldToTolerance(pair.path, pair.with);
    if (curve.error > largest.error) {
        largest.error = curve.error;
        largest.time = curve.time;
        tally.where[kind] = pair.target;
    }
    tally.worst.Offer(curve);
    if (curve.over) {
        ++largest.overTolerance;
        tally.over.Offer(curve);
    }
}

// The span every profile covers: from 0 (or an earlier key) to the last key of either clip.
std::array<ErrorProfile, 4> Profiles(const AnimationKeys& original, const AnimationKeys& optimised) {
    double start = 0.0;
    double end = 0.0;
    for (const AnimationKeys* clip : {&original, &optimised}) {
        for (const ChannelKeys& channel : clip->channels) {
            start = std::min(start, static_cast<double>(channel.times.front()));
            end = std::max(end, static_cast<double>(channel.times.back()));
        }
    }
    const ErrorProfile profile(start, end);
    return {profile, profile, profile, profile};
}

bool Unmatched(const Curve& curve, const CurveIndex& own, const CurveIndex& other) {
    return Find(own, curve) == &curve && Find(other, curve) == nullptr;
}

// The curves of `curves` that `other` lacks, each name once, each marked by whether `otherRest` gave
// it a rest pose to compare with; empty when the list would pass `budget`.
std::optional<std::vector<UnmatchedCurve>> UnmatchedCurves(const std::vector<Curve>& curves, const CurveIndex& own,
                                                           const CurveIndex& other, const RestPose& otherRest,
                                                           Budget::ResourceBudget& budget) {
    std::size_t count = 0;
    std::size_t bytes = 0;
    for (const Curve& curve : curves) {
        if (Unmatched(curve, own, other)) {
            ++count;
            bytes = AddBytes(bytes, TextBytes(curve.target.size()));
        }
    }
    if (!budget.TryCharge(AddBytes(bytes, ArrayBytes(count, sizeof(UnmatchedCurve))))) {
        return std::nullopt;
    }
    std::vector<UnmatchedCurve> unmatched;
    unmatched.reserve(count);
    for (const Curve& curve : curves) {
        if (Unmatched(curve, own, other)) {
            unmatched.push_back({{std::string(curve.target), curve.path}, RestOf(curve, otherRest).has_value()});
        }
    }
    return unmatched;
}

// What the copy of a list of curves' names holds that comes from `clip`: names of curves only the
// optimised file holds come from it, all others (and the list itself) from the original.
std::size_t WorstBytes(const WorstCurves& worst, ComparedClip clip) {
    std::size_t bytes = clip == ComparedClip::Original ? ArrayBytes(worst.Entries().size(), sizeof(CurveError)) : 0;
    for (const WorstCurve& curve : worst.Entries()) {
        const bool fromOptimised = curve.with == ComparedWith::OriginalRestPose;
        if (fromOptimised == (clip == ComparedClip::Optimised)) {
            bytes = AddBytes(bytes, TextBytes(curve.target.size()));
        }
    }
    return bytes;
}

std::vector<CurveError> CopyWorst(const WorstCurves& worst) {
    std::vector<CurveError> copied;
    copied.reserve(worst.Entries().size());
    for (const WorstCurve& curve : worst.Entries()) {
        copied.push_back({{std::string(curve.target), curve.path},
                          curve.error,
                          curve.time,
                          curve.with,
                          curve.measured,
                          curve.over});
    }
    return copied;
}

}  // namespace

double ChordDegrees(double chord) {
    constexpr double kDegreesPerRadian = 57.295779513082320876798;
    return 2.0 * std::asin(std::min(1.0, chord / 2.0)) * kDegreesPerRadian;
}

bool HeldToTolerance(Gltf::AnimationPath path, ComparedWith with) {
    const bool reduced = path == Gltf::AnimationPath::Translation || path == Gltf::AnimationPath::Rotation;
    return reduced && with != ComparedWith::OptimisedRestPose;
}

ComparisonOutcome CompareClips(const ComparedFile& original, const ComparedFile& optimised,
                               const ComparisonSettings& settings) {
    const ComparisonOutcome refusedOriginal{std::nullopt, ComparedClip::Original};
    const ComparisonOutcome refusedOptimised{std::nullopt, ComparedClip::Optimised};
    const std::optional<std::vector<Curve>> originalCurves = Curves(original.keys, original.budget);
    if (!originalCurves) {
        return refusedOriginal;
    }
    const std::optional<std::vector<Curve>> optimisedCurves = Curves(optimised.keys, optimised.budget);
    if (!optimisedCurves) {
        return refusedOptimised;
    }
    const std::optional<CurveIndex> originalIndex = FirstOfEach(*originalCurves, original.budget);
    if (!originalIndex) {
        return refusedOriginal;
    }
    const std::optional<CurveIndex> optimisedIndex = FirstOfEach(*optimisedCurves, optimised.budget);
    if (!optimisedIndex) {
        return refusedOptimised;
    }

    Tally tally;
    tally.settings = settings;
    tally.profiles = Profiles(original.keys, optimised.keys);
    for (const Curve& curve : *originalCurves) {
        if (Find(*originalIndex, curve) != &curve) {
            continue;
        }
        const CurveView view = View(curve);
        if (const Curve* match = Find(*optimisedIndex, curve)) {
            Measure({curve.target, curve.path, view, View(*match), view.times, ComparedWith::Curve}, tally);
        } else if (const std::optional<CurveView> rest = RestOf(curve, optimised.restPose)) {
            Measure({curve.target, curve.path, view, *rest, view.times, ComparedWith::OptimisedRestPose}, tally);
        }
    }
    for (const Curve& curve : *optimisedCurves) {
        if (!Unmatched(curve, *optimisedIndex, *originalIndex)) {
            continue;
        }
        if (const std::optional<CurveView> rest = RestOf(curve, original.restPose)) {
            const CurveView view = View(curve);
            Measure({curve.target, curve.path, *rest, view, view.times, ComparedWith::OriginalRestPose}, tally);
        }
    }

    ClipComparison comparison;
    comparison.largest = tally.largest;
    for (std::size_t kind = 0; kind < tally.where.size(); ++kind) {
        comparison.largest[kind].target = tally.where[kind];
    }
    comparison.profiles = tally.profiles;
    std::optional<std::vector<UnmatchedCurve>> onlyInOriginal =
        UnmatchedCurves(*originalCurves, *originalIndex, *optimisedIndex, optimised.restPose, original.budget);
    if (!onlyInOriginal) {
        return refusedOriginal;
    }
    std::optional<std::vector<UnmatchedCurve>> onlyInOptimised =
        UnmatchedCurves(*optimisedCurves, *optimisedIndex, *originalIndex, original.restPose, optimised.budget);
    if (!onlyInOptimised) {
        return refusedOptimised;
    }
    if (!original.budget.TryCharge(WorstBytes(tally.worst, ComparedClip::Original))) {
        return refusedOriginal;
    }
    if (!optimised.budget.TryCharge(WorstBytes(tally.worst, ComparedClip::Optimised))) {
        return refusedOptimised;
    }
    if (!original.budget.TryCharge(WorstBytes(tally.over, ComparedClip::Original))) {
        return refusedOriginal;
    }
    if (!optimised.budget.TryCharge(WorstBytes(tally.over, ComparedClip::Optimised))) {
        return refusedOptimised;
    }
    comparison.onlyInOriginal = std::move(*onlyInOriginal);
    comparison.onlyInOptimised = std::move(*onlyInOptimised);
    comparison.worst = CopyWorst(tally.worst);
    comparison.over = CopyWorst(tally.over);
    return {std::move(comparison), ComparedClip::Original};
}

}  // namespace Cli
