#include "cli/clip_comparison.h"

#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "cli/clip_evaluation.h"

namespace cli {
namespace {

struct Curve {
    CurveName name;
    CurveView view;
};

std::vector<Curve> Curves(const AnimationKeys& clip) {
    std::vector<Curve> curves;
    for (const ChannelKeys& channel : clip.channels) {
        const std::size_t width = channel.ValueWidth();
        if (channel.path == gltf::AnimationPath::Weights) {
            for (std::size_t j = 0; j < channel.targetNames.size(); ++j) {
                curves.push_back({{channel.targetNames[j], channel.path}, {channel.times, channel.values, width, j, 1}});
            }
        } else {
            const bool rotation = channel.path == gltf::AnimationPath::Rotation;
            curves.push_back({{channel.node, channel.path}, {channel.times, channel.values, width, 0, width, rotation}});
        }
    }
    return curves;
}

using CurveKey = std::pair<std::string, gltf::AnimationPath>;

std::map<CurveKey, const Curve*> FirstOfEach(const std::vector<Curve>& curves) {
    std::map<CurveKey, const Curve*> index;
    for (const Curve& curve : curves) {
        index.try_emplace(CurveKey{curve.name.target, curve.name.path}, &curve);
    }
    return index;
}

double Difference(const Curve& curve, const CurveValue& a, const CurveValue& b) {
    const double difference = curve.view.rotation ? RotationChord(a, b) : Distance(a, b, curve.view.components);
    return std::isnan(difference) ? std::numeric_limits<double>::infinity() : difference;
}

void Measure(const Curve& original, const Curve& optimised, LargestError& largest) {
    ++largest.curves;
    for (const float time : original.view.times) {
        const double difference =
            Difference(original, Evaluate(original.view, time), Evaluate(optimised.view, time));
        if (difference > largest.error) {
            largest.error = difference;
            largest.target = original.name.target;
            largest.time = time;
        }
    }
}

std::size_t KeyCount(const AnimationKeys& clip) {
    std::size_t keys = 0;
    for (const ChannelKeys& channel : clip.channels) {
        keys += channel.times.size();
    }
    return keys;
}

// The curves of `curves` that `other` lacks, each name once.
std::vector<CurveName> Unmatched(const std::vector<Curve>& curves, const std::map<CurveKey, const Curve*>& first,
                                 const std::map<CurveKey, const Curve*>& other) {
    std::vector<CurveName> names;
    for (const Curve& curve : curves) {
        const CurveKey key{curve.name.target, curve.name.path};
        if (first.at(key) == &curve && !other.contains(key)) {
            names.push_back(curve.name);
        }
    }
    return names;
}

}  // namespace

ClipComparison CompareClips(const AnimationKeys& original, const AnimationKeys& optimised) {
    ClipComparison comparison;
    const std::vector<Curve> originalCurves = Curves(original);
    const std::vector<Curve> optimisedCurves = Curves(optimised);
    const std::map<CurveKey, const Curve*> originalIndex = FirstOfEach(originalCurves);
    const std::map<CurveKey, const Curve*> optimisedIndex = FirstOfEach(optimisedCurves);

    for (const Curve& curve : originalCurves) {
        const CurveKey key{curve.name.target, curve.name.path};
        const auto match = optimisedIndex.find(key);
        if (originalIndex.at(key) == &curve && match != optimisedIndex.end()) {
            Measure(curve, *match->second, comparison.largest[static_cast<std::size_t>(curve.name.path)]);
        }
    }
    comparison.onlyInOriginal = Unmatched(originalCurves, originalIndex, optimisedIndex);
    comparison.onlyInOptimised = Unmatched(optimisedCurves, optimisedIndex, originalIndex);
    comparison.originalKeys = KeyCount(original);
    comparison.optimisedKeys = KeyCount(optimised);
    return comparison;
}

}  // namespace cli
