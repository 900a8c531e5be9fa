/*
 * Flattens each clip's channels into a list of curves, builds a sorted index of the first curve
 * per name and path, and samples matched pairs to find the largest difference per path. Data stays
 * in place: a curve views the caller's keys and an index points into its curve list, so neither
 * may change while the comparison runs. Curve lists, indexes and name lists are charged to the
 * budget of the clip they come from before they are allocated. A refused charge ends the
 * comparison with that clip named and no partial result.
 */
#include "cli/clip_comparison.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>

#include "cli/clip_evaluation.h"
#include "cli/held_bytes.h"

namespace cli {
namespace {

// One curve, pointing into its channel's keys.
struct Curve {
    std::string_view target;
    gltf::AnimationPath path = gltf::AnimationPath::Translation;
    const ChannelKeys* channel = nullptr;
    std::size_t targetIndex = 0;  // weights: the target's place within each key
};

using CurveKey = std::pair<std::string_view, gltf::AnimationPath>;

CurveKey Key(const Curve& curve) { return {curve.target, curve.path}; }

// A weights key holds the values of several curves side by side, so a weights curve takes one
// float at its target's place: with a width of 3, target 1 at key 2 reads values[2 * 3 + 1]. Other
// paths use the whole key.
CurveView View(const Curve& curve) {
    const ChannelKeys& channel = *curve.channel;
    const std::size_t width = channel.ValueWidth();
    if (curve.path == gltf::AnimationPath::Weights) {
        return {channel.times, channel.values, width, curve.targetIndex, 1};
    }
    return {channel.times, channel.values, width, 0, width, curve.path == gltf::AnimationPath::Rotation};
}

// Must count exactly what Curves pushes, because the result is both the amount charged and the
// capacity reserved. A weights channel without target names adds nothing.
std::size_t CurveCount(const AnimationKeys& clip) {
    std::size_t count = 0;
    for (const ChannelKeys& channel : clip.channels) {
        count += channel.path == gltf::AnimationPath::Weights ? channel.targetNames.size() : 1;
    }
    return count;
}

// Every curve in channel order; empty when the list would pass `budget`.
std::optional<std::vector<Curve>> Curves(const AnimationKeys& clip, budget::ResourceBudget& budget) {
    const std::size_t count = CurveCount(clip);
    // Charged before the reserve, so a refused clip allocates no list.
    if (!budget.TryCharge(ArrayBytes(count, sizeof(Curve)))) {
        return std::nullopt;
    }
    std::vector<Curve> curves;
    curves.reserve(count);
    for (const ChannelKeys& channel : clip.channels) {
        if (channel.path == gltf::AnimationPath::Weights) {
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
std::optional<CurveIndex> FirstOfEach(const std::vector<Curve>& curves, budget::ResourceBudget& budget) {
    // The charge covers duplicates too, since they are dropped only after the full array has been
    // filled.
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
        // std::sort does not keep equal elements in order, so ties fall back to the address. All
        // entries point into one vector, where a lower address means an earlier curve.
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
    // The search stops at the first entry not below the key, which may be the end or a different
    // curve, so both are ruled out before it counts as found.
    return found != index.end() && Key(**found) == key ? *found : nullptr;
}

double Difference(const CurveView& curve, const CurveValue& a, const CurveValue& b) {
    const double difference = curve.rotation ? RotationChord(a, b) : Distance(a, b, curve.components);
    // A NaN compares false with everything and would never become the largest error; as infinity
    // it beats every finite difference.
    return std::isnan(difference) ? std::numeric_limits<double>::infinity() : difference;
}

// `where` follows the largest difference's target, copied into `largest` once every curve is measured.
void Measure(const Curve& original, const Curve& optimised, LargestError& largest, std::string_view& where) {
    ++largest.curves;
    const CurveView view = View(original);
    // Samplers only walk forward, which fits the non-decreasing key times; each pair gets new ones
    // that start at the first key.
    CurveSampler originalSampler(view);
    CurveSampler optimisedSampler(View(optimised));
    for (const float time : view.times) {
        const double difference = Difference(view, originalSampler.At(time), optimisedSampler.At(time));
        // The strict comparison keeps the earliest time of a tie: differences 0, 0.2 and 0.2 at
        // times 0, 1 and 2 report time 1. A difference of 0 never sets a target.
        if (difference > largest.error) {
            largest.error = difference;
            where = original.target;
            largest.time = time;
        }
    }
}

// Counts key times per channel, not per curve: a weights channel with 3 targets and 10 times adds
// 10. Channels that repeat a name and path are counted as well.
std::size_t KeyCount(const AnimationKeys& clip) {
    std::size_t keys = 0;
    for (const ChannelKeys& channel : clip.channels) {
        keys += channel.times.size();
    }
    return keys;
}

// Comparing addresses singles out the first of several curves with one name and path: a later
// duplicate finds the earlier one in `own` and fails the test, so a name is listed once.
bool Unmatched(const Curve& curve, const CurveIndex& own, const CurveIndex& other) {
    return Find(own, curve) == &curve && Find(other, curve) == nullptr;
}

// The curves of `curves` that `other` lacks, each name once; empty when the list would pass `budget`.
std::optional<std::vector<CurveName>> UnmatchedNames(const std::vector<Curve>& curves, const CurveIndex& own,
                                                     const CurveIndex& other, budget::ResourceBudget& budget) {
    std::size_t count = 0;
    std::size_t bytes = 0;
    for (const Curve& curve : curves) {
        if (Unmatched(curve, own, other)) {
            ++count;
            bytes = AddBytes(bytes, TextBytes(curve.target.size()));
        }
    }
    // The first pass only adds up sizes, so the budget can refuse before any name is copied. The
    // second pass must apply the same test for the charge and the reserve to hold.
    if (!budget.TryCharge(AddBytes(bytes, ArrayBytes(count, sizeof(CurveName))))) {
        return std::nullopt;
    }
    std::vector<CurveName> names;
    names.reserve(count);
    for (const Curve& curve : curves) {
        if (Unmatched(curve, own, other)) {
            // The name is copied because the result outlives the curve list and may outlive the
            // keys it views.
            names.push_back({std::string(curve.target), curve.path});
        }
    }
    return names;
}

}  // namespace

ComparisonOutcome CompareClips(const AnimationKeys& original, budget::ResourceBudget& originalBudget,
                               const AnimationKeys& optimised, budget::ResourceBudget& optimisedBudget) {
    const ComparisonOutcome refusedOriginal{std::nullopt, ComparedClip::Original};
    const ComparisonOutcome refusedOptimised{std::nullopt, ComparedClip::Optimised};
    const std::optional<std::vector<Curve>> originalCurves = Curves(original, originalBudget);
    if (!originalCurves) {
        return refusedOriginal;
    }
    const std::optional<std::vector<Curve>> optimisedCurves = Curves(optimised, optimisedBudget);
    if (!optimisedCurves) {
        return refusedOptimised;
    }
    const std::optional<CurveIndex> originalIndex = FirstOfEach(*originalCurves, originalBudget);
    if (!originalIndex) {
        return refusedOriginal;
    }
    const std::optional<CurveIndex> optimisedIndex = FirstOfEach(*optimisedCurves, optimisedBudget);
    if (!optimisedIndex) {
        return refusedOptimised;
    }

    ClipComparison comparison;
    std::array<std::string_view, 4> where{};
    for (const Curve& curve : *originalCurves) {
        const Curve* match = Find(*optimisedIndex, curve);
        // Later duplicates in the original are skipped, so they neither raise the curve count nor
        // affect the largest error.
        if (match != nullptr && Find(*originalIndex, curve) == &curve) {
            // The path's numeric value picks the slot in both arrays of four, so it must stay
            // within 0 to 3.
            const std::size_t path = static_cast<std::size_t>(curve.path);
            Measure(curve, *match, comparison.largest[path], where[path]);
        }
    }
    for (std::size_t path = 0; path < where.size(); ++path) {
        comparison.largest[path].target = where[path];
    }
    std::optional<std::vector<CurveName>> onlyInOriginal =
        UnmatchedNames(*originalCurves, *originalIndex, *optimisedIndex, originalBudget);
    if (!onlyInOriginal) {
        return refusedOriginal;
    }
    // The same call with the roles swapped, charged to the other clip.
    std::optional<std::vector<CurveName>> onlyInOptimised =
        UnmatchedNames(*optimisedCurves, *optimisedIndex, *originalIndex, optimisedBudget);
    if (!onlyInOptimised) {
        return refusedOptimised;
    }
    comparison.onlyInOriginal = std::move(*onlyInOriginal);
    comparison.onlyInOptimised = std::move(*onlyInOptimised);
    comparison.originalKeys = KeyCount(original);
    comparison.optimisedKeys = KeyCount(optimised);
    return {std::move(comparison), ComparedClip::Original};
}

}  // namespace cli
