#pragma once
// Removes keys that interpolation restores within a tolerance: the Ramer-Douglas-Peucker reduction of
// each key list over time, a segment's error being the largest single-precision distance (see
// key_distance.h) of an interior key from the interpolation of the segment's ends at that key's time:
// the Euclidean length for translations, the chord at a distance for rotations.

#include <cstddef>
#include <utility>
#include <vector>

#include "keyframe/parallel_for.h"
#include "keyframe/raw_animation.h"
#include "keyframe/skeleton.h"

namespace Keyframe {

// The work of reducing one key list, in distance evaluations: keys measured against the
// interpolation of a segment's ends.
struct ListWork {
    std::size_t evaluations = 0;  // never above the list's budget, kReductionWorkFactor · n · ⌈log2 n⌉ for n keys
    bool budgetReached = false;   // splitting stopped and the segments still open kept all their keys
};

struct TrackWork {
    ListWork translations;
    ListWork rotations;
};

// Distance evaluations per key and per doubling of the list (n keys may take
// kReductionWorkFactor · n · ⌈log2 n⌉): far above what real lists take (docs/budgets.md gives the
// measured figures), a bound on one that is not. A list whose keys all stay and tie on error (a held
// rotation not of exactly unit length, as additive conversion leaves some) peels one key per split,
// n²/2 evaluations; its budget stops it with every key kept, as the rule would keep them.
inline constexpr std::size_t kReductionWorkFactor = 128;

class AnimationOptimizer {
public:
    struct Setting {
        // Metres: how far a removed key may lie from its restoration (a rotation's as the chord at distance).
        float tolerance;
        // Metres: the radius at which a rotation error is measured as a chord, so it compares with tolerance.
        float distance;
    };

    // With a parallelFor, the tracks are reduced as its items, each on its own: the output and the
    // work are the same as without one, whatever order or threads the items run in.
    explicit AnimationOptimizer(Setting setting, ParallelFor parallelFor = {})
        : setting_(setting), parallelFor_(std::move(parallelFor)) {}

    // Refuses (false, output and work untouched) a null output, an input that does not validate or
    // one whose track count differs from the skeleton's joint count. Otherwise output gets the
    // input's duration and track count, with each joint's translation and rotation lists reduced
    // independently; lists of fewer than two keys are copied. Output may be the input itself.
    // A non-null work gets one entry per track, in track order.
    //
    // An exception an item throws (std::bad_alloc) is thrown from here, on the calling thread, once
    // every item has finished; the first in track order when several throw.
    //
    // Each list keeps its first and last keys and, within each kept segment, the interior key
    // farthest from the interpolation of the segment's ends while that distance exceeds the
    // tolerance. A list whose next segment would take it past its budget stops splitting and keeps
    // every interior key of the segments still open. Then the last kept key goes too when it lies
    // within the tolerance of the kept key before it.
    [[nodiscard]] bool operator()(const RawAnimation& input, const Skeleton& skeleton, RawAnimation* output,
                                  std::vector<TrackWork>* work = nullptr) const;

    // Whether operator() takes `input` at all: it validates and has one track per joint.
    [[nodiscard]] static bool Accepts(const RawAnimation& input, const Skeleton& skeleton);

private:
    Setting setting_;
    ParallelFor parallelFor_;
};

}  // namespace Keyframe
