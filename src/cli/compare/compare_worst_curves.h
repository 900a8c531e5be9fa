#pragma once
// The curves with the largest errors, kept while every curve is measured: a fixed number of entries,
// each naming its curve by a view of the compared keys.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "gltf/document.h"

namespace Cli {

// Which curve one of a clip's curves was compared with.
enum class ComparedWith {
    Curve,             // the other clip's curve of that name and path
    OptimisedRestPose, // a curve only the original holds, against the optimised file's rest pose
    OriginalRestPose,  // a curve only the optimised file holds, against the original's rest pose
};

struct WorstCurve {
    std::string_view target;
    Gltf::AnimationPath path = Gltf::AnimationPath::Translation;
    double error = 0.0;  // the curve's largest error
    double time = 0.0;   // seconds, where it occurs
    ComparedWith with = ComparedWith::Curve;
    double measured = 0.0;  // the largest by the reduction's measure
    bool over = false;      // over what the level promises
};

class WorstCurves {
public:
    // Curves: the page and the report list this many, enough to find where a level costs most.
    static constexpr std::size_t kCount = 10;

    // Kept when its error is above 0 and among the kCount largest so far; of equal errors, the one
    // offered first ranks first.
    void Offer(const WorstCurve& curve);
    // Largest error first.
    std::span<const WorstCurve> Entries() const { return {entries_.data(), count_}; }

private:
    std::array<WorstCurve, kCount> entries_{};
    std::size_t count_ = 0;
};

}  // namespace Cli
