#pragma once
// What an optimisation cost: two clips' curves matched by name and path, both evaluated at every key
// time of the original, and the largest difference per channel kind. Curves are evaluated in place in
// their channels' keys, each walked once, so the work grows with the keys compared.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "budget/resource_budget.h"
#include "cli/clip_channels.h"
#include "gltf/document.h"

namespace cli {

// A curve is a joint's translation, rotation or scale, named by the joint, or one morph target's
// weight, named by the target (so weights match whichever node carries them).
struct CurveName {
    std::string target;
    gltf::AnimationPath path = gltf::AnimationPath::Translation;
};

// Translation and scale: Euclidean distance (metres for translation); rotation: the chord
// 2·sin(θ/2) of the angle between the two; weights: absolute difference. A NaN counts as infinite.
struct LargestError {
    std::size_t curves = 0;  // curves of this kind found in both clips
    double error = 0.0;
    std::string target;      // where it occurs; empty while every difference is 0
    double time = 0.0;       // seconds
};

struct ClipComparison {
    std::array<LargestError, 4> largest;  // indexed by gltf::AnimationPath
    // Curves of one clip that the other lacks, in channel order; when a clip holds a curve twice, the
    // first one counts and the later ones are ignored.
    std::vector<CurveName> onlyInOriginal;
    std::vector<CurveName> onlyInOptimised;
    std::size_t originalKeys = 0;   // key times over all readable channels
    std::size_t optimisedKeys = 0;
};

enum class ComparedClip { Original, Optimised };

struct ComparisonOutcome {
    std::optional<ClipComparison> comparison;      // empty when a clip's budget refused it
    ComparedClip refused = ComparedClip::Original;  // whose, when empty
};

// Charges each clip's budget for the curve lists made from its keys and for the names it lists.
ComparisonOutcome CompareClips(const AnimationKeys& original, budget::ResourceBudget& originalBudget,
                               const AnimationKeys& optimised, budget::ResourceBudget& optimisedBudget);

}  // namespace cli
