#include "keyframe/animation_optimizer.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "keyframe/farthest_key.h"
#include "keyframe/key_distance.h"

namespace keyframe {
namespace {

// Keeps the first and last keys and, within each kept segment, the interior key farthest from the
// interpolation of the segment's ends while that distance exceeds the tolerance. Then the last kept
// key goes too when it lies within the tolerance of the kept key before it.
template <typename Scanner, typename Key, typename Distance>
std::vector<Key> ReduceKeys(const std::vector<Key>& keys, float tolerance, const Distance& distance) {
    const std::size_t count = keys.size();
    if (count < 2) {
        return keys;
    }
    const Scanner scanner(keys, distance);

    std::vector<bool> kept(count, false);
    kept.front() = true;
    kept.back() = true;

    // Segments as (left, right) indices of kept keys; an explicit stack because lists may hold
    // millions of keys.
    std::vector<std::pair<std::size_t, std::size_t>> segments{{0, count - 1}};
    while (!segments.empty()) {
        const auto [left, right] = segments.back();
        segments.pop_back();
        // A NaN error (from NaN key values) never wins, so such a key is never kept for itself.
        const FarthestKey farthest = scanner.Farthest(left, right);
        if (farthest.index != left && farthest.error > tolerance) {
            kept[farthest.index] = true;
            segments.emplace_back(left, farthest.index);
            segments.emplace_back(farthest.index, right);
        }
    }

    // The first key is kept, so this scan stops.
    std::size_t beforeLast = count - 2;
    while (!kept[beforeLast]) {
        --beforeLast;
    }
    if (distance.Error(keys[beforeLast].value, keys.back().value) <= tolerance) {
        kept.back() = false;
    }

    std::size_t keptCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        keptCount += kept[i] ? 1 : 0;
    }
    std::vector<Key> reduced;
    reduced.reserve(keptCount);
    for (std::size_t i = 0; i < count; ++i) {
        if (kept[i]) {
            reduced.push_back(keys[i]);
        }
    }
    return reduced;
}

}  // namespace

bool AnimationOptimizer::operator()(const RawAnimation& input, const Skeleton& skeleton, RawAnimation* output) const {
    if (output == nullptr || !input.Validate() ||
        input.tracks.size() != static_cast<std::size_t>(skeleton.NumJoints())) {
        return false;
    }

    const VectorKeyDistance vectorDistance;
    const RotationKeyDistance rotationDistance{setting.distance};

    // Built aside so that output may alias input and is only replaced on success.
    RawAnimation reduced;
    reduced.name = input.name;
    reduced.duration = input.duration;
    reduced.tracks.reserve(input.tracks.size());
    for (const JointTrack& track : input.tracks) {
        reduced.tracks.push_back({
            ReduceKeys<VectorKeyScanner>(track.translations, setting.tolerance, vectorDistance),
            ReduceKeys<RotationKeyScanner>(track.rotations, setting.tolerance, rotationDistance),
            ReduceKeys<VectorKeyScanner>(track.scales, setting.tolerance, vectorDistance),
        });
    }
    *output = std::move(reduced);
    return true;
}

}  // namespace keyframe
