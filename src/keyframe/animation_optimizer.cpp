#include "keyframe/animation_optimizer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <exception>
#include <iterator>
#include <utility>
#include <vector>

#include "keyframe/farthest_key.h"
#include "keyframe/key_distance.h"

namespace Keyframe {
namespace {

// The evaluations a list of keyCount keys may take; 0 below two keys, which need none.
std::size_t ReductionBudget(std::size_t keyCount) {
    // ⌈log2 n⌉ in integers, so the budget is the same on every platform; n · ⌈log2 n⌉ >= n from two
    // keys on, enough for the first segment. The product would need a list of 2^51 keys to overflow.
    if (keyCount < 2) {
        return 0;
    }
    return kReductionWorkFactor * keyCount * static_cast<std::size_t>(std::bit_width(keyCount - 1));
}

// Keeps the first and last keys and, within each kept segment, the interior key farthest from the
// interpolation of the segment's ends while that distance exceeds the tolerance, until the next
// segment would take the list past its budget: then every interior key of the open segments stays.
// Then the last kept key goes too when it lies within the tolerance of the kept key before it.
template <typename Scanner, typename Key, typename Distance>
std::vector<Key> ReduceKeys(const std::vector<Key>& keys, float tolerance, const Distance& distance, ListWork& work) {
    work = {};
    const std::size_t count = keys.size();
    if (count < 2) {
        return keys;
    }
    const Scanner scanner(keys, distance);
    // work.evaluations <= budget throughout, so the difference below cannot wrap.
    const std::size_t budget = ReductionBudget(count);

    std::vector<bool> kept(count, false);
    kept.front() = true;
    kept.back() = true;

    // Segments as (left, right) indices of kept keys; an explicit stack because lists may hold
    // millions of keys. The open segments are disjoint, so keeping them whole costs at most one pass.
    std::vector<std::pair<std::size_t, std::size_t>> segments{{0, count - 1}};
    while (!segments.empty()) {
        const auto [left, right] = segments.back();
        const std::size_t interior = right - left - 1;
        // Sound: a key goes only from a closed segment, measured within the tolerance of the
        // interpolation of its ends; open segments share no interior key with closed ones, so those
        // ends stay the removed key's kept neighbours.
        if (interior > budget - work.evaluations) {
            for (const auto& [openLeft, openRight] : segments) {
                std::fill(std::next(kept.begin(), static_cast<std::ptrdiff_t>(openLeft + 1)),
                          std::next(kept.begin(), static_cast<std::ptrdiff_t>(openRight)), true);
            }
            work.budgetReached = true;
            break;
        }
        segments.pop_back();
        work.evaluations += interior;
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

bool AnimationOptimizer::Accepts(const RawAnimation& input, const Skeleton& skeleton) {
    return input.Validate() && input.tracks.size() == static_cast<std::size_t>(skeleton.NumJoints());
}

bool AnimationOptimizer::operator()(const RawAnimation& input, const Skeleton& skeleton, RawAnimation* output,
                                    std::vector<TrackWork>* work) const {
    if (output == nullptr || !Accepts(input, skeleton)) {
        return false;
    }

    const VectorKeyDistance vectorDistance;
    const RotationKeyDistance rotationDistance{setting_.distance};

    // Built aside so that output may alias input and is only replaced on success. Each track is written
    // by its own item alone, and each list's budget is its own, so no item reads what another writes
    // and the order they run in changes nothing.
    RawAnimation reduced;
    reduced.duration = input.duration;
    reduced.tracks.resize(input.tracks.size());
    std::vector<TrackWork> trackWork(work != nullptr ? input.tracks.size() : 0);
    const auto reduceTrack = [&](std::size_t i) {
        const JointTrack& track = input.tracks[i];
        TrackWork uncounted;
        TrackWork& counted = work != nullptr ? trackWork[i] : uncounted;
        reduced.tracks[i] = {
            ReduceKeys<VectorKeyScanner>(track.translations, setting_.tolerance, vectorDistance, counted.translations),
            ReduceKeys<RotationKeyScanner>(track.rotations, setting_.tolerance, rotationDistance, counted.rotations),
        };
    };
    if (!parallelFor_) {
        for (std::size_t i = 0; i < input.tracks.size(); ++i) {
            reduceTrack(i);
        }
    } else {
        // Caught in the item, whatever the caller's parallel-for does with exceptions, and thrown on
        // this thread; once one is caught the items not yet started return at once.
        std::vector<std::exception_ptr> failures(input.tracks.size());
        std::atomic<bool> failed{false};
        parallelFor_(input.tracks.size(), [&](std::size_t i) {
            if (failed.load(std::memory_order_relaxed)) {
                return;
            }
            try {
                reduceTrack(i);
            } catch (...) {
                failures[i] = std::current_exception();
                failed.store(true, std::memory_order_relaxed);
            }
        });
        for (const std::exception_ptr& failure : failures) {
            if (failure) {
                std::rethrow_exception(failure);
            }
        }
    }
    *output = std::move(reduced);
    if (work != nullptr) {
        *work = std::move(trackWork);
    }
    return true;
}

}  // namespace Keyframe
