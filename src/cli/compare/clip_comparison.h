#pragma once
// What an optimisation cost: two clips' curves matched by name and path, and the largest difference
// per channel kind, with the curves over what the optimisation level promises. A curve both clips hold is evaluated in both at every key time of the original; a
// curve only one holds is evaluated at its own key times against the other file's rest pose (its node
// of that joint name standing still, or weight 0), so the filler keys the library writes for joints a
// clip does not animate are proved too. Curves are evaluated in place in their channels' keys, each
// walked once, so the work grows with the keys compared.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "animation/clip_processing.h"
#include "budget/resource_budget.h"
#include "cli/compare/compare_error_profile.h"
#include "cli/compare/compare_rest_pose_curves.h"
#include "cli/compare/compare_worst_curves.h"
#include "cli/shared/clip_channels.h"
#include "gltf/document.h"

namespace Cli {

// A curve is a joint's translation, rotation or scale, named by the joint, or one morph target's
// weight, named by the target (so weights match whichever node carries them).
struct CurveName {
    std::string target;
    Gltf::AnimationPath path = Gltf::AnimationPath::Translation;
};

// A curve only one clip holds.
struct UnmatchedCurve {
    CurveName name;
    // Compared against the other file's rest pose; false when the other file has no node of the
    // joint's name (weights always compare, against 0).
    bool checked = false;
};

// Translation and scale: Euclidean distance (metres for translation); rotation: the chord
// 2·sin(θ/2) of the angle between the two; weights: absolute difference. A NaN counts as infinite.
struct LargestError {
    std::size_t curves = 0;          // curves of this kind found in both clips
    std::size_t restPoseCurves = 0;  // curves of this kind in one clip, compared against the other's rest pose
    double error = 0.0;
    std::string target;  // where it occurs; empty while every difference is 0
    double time = 0.0;   // seconds
    std::size_t overTolerance = 0;  // curves of this kind over what the level promises (HeldToTolerance)
};

// The angle in degrees of a rotation chord 2·sin(θ/2).
double ChordDegrees(double chord);

// What a level promises for one curve: that the reduction's own measure of it (ReductionMeasure) stays
// within the level's tolerance; where that measure cannot be recomputed (a STEP or CUBICSPLINE sampler,
// which import samples, or keys composed from additive deltas), that the distance stays within the
// tolerance plus the sampling's bound and the measure's single-precision resolution. Translations and
// rotations are held to it, the one-key curves the library writes for joints a clip does not animate
// included. Weights are not (never reduced, they move only by the rounding of their key times), nor is
// scale (the library writes none), nor a curve the optimised file lacks, compared against its rest
// pose: the library leaves such joints out, which the lists of curves only in one file show.
bool HeldToTolerance(Gltf::AnimationPath path, ComparedWith with);

// One curve's largest error, for the list of the worst.
struct CurveError {
    CurveName name;
    double error = 0.0;
    double time = 0.0;
    ComparedWith with = ComparedWith::Curve;
    double measured = 0.0;  // by the reduction's measure, what is held to the tolerance
    bool over = false;      // over what the level promises
};

struct ClipComparison {
    std::array<LargestError, 4> largest;    // indexed by Gltf::AnimationPath
    std::array<ErrorProfile, 4> profiles;   // indexed by Gltf::AnimationPath, over both clips' key times
    std::vector<CurveError> worst;          // the WorstCurves::kCount largest above 0, largest first
    std::vector<CurveError> over;           // the WorstCurves::kCount largest over what the level promises
    // Curves of one clip that the other lacks, in channel order; when a clip holds a curve twice, the
    // first one counts and the later ones are ignored.
    std::vector<UnmatchedCurve> onlyInOriginal;
    std::vector<UnmatchedCurve> onlyInOptimised;
};

enum class ComparedClip { Original, Optimised };

// One side of a comparison: a clip's keys, where its file's joints stand at rest, and the budget of
// that file.
struct ComparedFile {
    const AnimationKeys& keys;
    const RestPose& restPose;
    Budget::ResourceBudget& budget;
};

struct ComparisonOutcome {
    std::optional<ClipComparison> comparison;      // empty when a clip's budget refused it
    ComparedClip refused = ComparedClip::Original;  // whose, when empty
};

struct ComparisonSettings {
    Animation::OptimizationLevel level = 4;  // the one the optimised clip was made at, whose promise is held
    bool composed = false;  // the optimised keys were composed here from additive deltas
};

// Charges each file's budget for the curve lists made from its keys and for the names it lists.
ComparisonOutcome CompareClips(const ComparedFile& original, const ComparedFile& optimised,
                               const ComparisonSettings& settings);

}  // namespace Cli
