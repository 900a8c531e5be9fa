// The reduction with its tracks spread over threads: the same lists and the same work, list by list,
// budget verdicts included, as the reduction on the calling thread alone.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "keyframe/animation_optimizer.h"
#include "support/thread_parallel_for.h"

namespace {

using Keyframe::AnimationOptimizer;
using Keyframe::RawAnimation;
using Keyframe::TrackWork;

constexpr float kKeysPerSecond = 30.0f;

template <class Key>
bool SameKeys(const std::vector<Key>& a, const std::vector<Key>& b) {
    // Compares whole keys as bytes, so -0 differs from +0, identical NaNs match, and any padding
    // would count. Empty lists skip memcmp because data() may then be null, which memcmp does not
    // allow even for zero bytes.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Key)) == 0);
}

// Tracks of several kinds side by side: smooth curves, short and empty lists, and alternating lists
// whose splits peel one key at a time, which stop at their budget.
RawAnimation MixedClip() {
    constexpr std::size_t kTracks = 48;
    RawAnimation clip;
    // The duration must cover the longest list. Track 47 has 500 + 70 * 47 = 3790 keys, the last
    // at about 126.3 s, within 133.3 s. More tracks would need this checked again.
    clip.duration = 4000.0f / kKeysPerSecond;
    clip.tracks.resize(kTracks);
    for (std::size_t t = 0; t < kTracks; ++t) {
        // Every fifth track gets 0, 1 or 2 keys: track 4 has one, track 9 none, track 14 two. The
        // others grow with t, so the tracks carry very unequal amounts of work.
        const std::size_t keys = t % 5 == 4 ? t % 3 : 500 + 70 * t;
        // Picks tracks 3, 10, 17, 24, 31, 38 and 45. Track 24 is also a short one and has no keys,
        // which leaves six long alternating tracks.
        const bool alternating = t % 7 == 3;
        for (std::size_t k = 0; k < keys; ++k) {
            const float time = static_cast<float>(k) / kKeysPerSecond;
            const float wave = std::sin(0.01f * static_cast<float>(k * (t + 1)));
            // The jump of 0.01 is a thousand times the tolerance of 1e-5 used by the reductions
            // below, so neighbouring keys cannot stand in for each other.
            const float x = alternating ? (k % 2 == 0 ? 0.0f : 0.01f) : wave;
            clip.tracks[t].translations.push_back({time, {x, 0.5f * wave, 0.0f}});
            const float angle = alternating ? (k % 2 == 0 ? 0.0f : 0.3f) : 0.5f * wave;
            clip.tracks[t].rotations.push_back({time, {0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2)}});
        }
    }
    return clip;
}

struct Reduction {
    RawAnimation output;
    std::vector<TrackWork> work;
};

// Runs one reduction with a skeleton of one joint per track, and returns the reduced clip together
// with the work recorded for its tracks.
Reduction Reduce(const RawAnimation& input, const Keyframe::ParallelFor& parallelFor) {
    const std::unique_ptr<Keyframe::Skeleton> skeleton =
        Keyframe::SkeletonBuilder()(std::vector<std::string>(input.tracks.size()));
    const AnimationOptimizer optimizer({.tolerance = 1.0e-5f, .distance = 1.0f}, parallelFor);
    Reduction reduction;
    // An ASSERT cannot be used in a function that returns a value, so a failed reduction is
    // reported here and the caller continues with whatever was filled in.
    EXPECT_TRUE(optimizer(input, *skeleton, &reduction.output, &reduction.work));
    return reduction;
}

TEST(ParallelReduction, GivesTheSerialListsAndWork) {
    const RawAnimation clip = MixedClip();
    const Reduction serial = Reduce(clip, {});
    // Counts translation and rotation lists separately. Without at least one exhausted budget, the
    // later comparisons of budgetReached would only compare false with false.
    std::size_t budgetsReached = 0;
    for (const TrackWork& work : serial.work) {
        budgetsReached += (work.translations.budgetReached ? 1 : 0) + (work.rotations.budgetReached ? 1 : 0);
    }
    ASSERT_GT(budgetsReached, 0u) << "the clip must hold lists that reach their budget";
    // A count of 1 still goes through a supplied parallel-for, unlike the serial reference, which
    // was given an empty one.
    for (const unsigned threads : {1u, 3u, 8u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const Reduction parallel = Reduce(clip, fixture::ThreadParallelFor(threads));
        EXPECT_EQ(parallel.output.duration, serial.output.duration);
        // The sizes are asserted before the loop because it indexes the parallel results by the
        // serial track count.
        ASSERT_EQ(parallel.output.tracks.size(), serial.output.tracks.size());
        ASSERT_EQ(parallel.work.size(), serial.work.size());
        for (std::size_t t = 0; t < serial.output.tracks.size(); ++t) {
            SCOPED_TRACE("track " + std::to_string(t));
            EXPECT_TRUE(SameKeys(parallel.output.tracks[t].translations, serial.output.tracks[t].translations));
            EXPECT_TRUE(SameKeys(parallel.output.tracks[t].rotations, serial.output.tracks[t].rotations));
            // Equal evaluation counts show that each list took the same amount of work, which
            // equal output alone would not prove.
            EXPECT_EQ(parallel.work[t].translations.evaluations, serial.work[t].translations.evaluations);
            EXPECT_EQ(parallel.work[t].translations.budgetReached, serial.work[t].translations.budgetReached);
            EXPECT_EQ(parallel.work[t].rotations.evaluations, serial.work[t].rotations.evaluations);
            EXPECT_EQ(parallel.work[t].rotations.budgetReached, serial.work[t].rotations.budgetReached);
        }
    }
}

// The items run in reverse order, as a parallel-for may run them, in place over the input.
TEST(ParallelReduction, ItemOrderAndAnOutputOverTheInputChangeNothing) {
    const RawAnimation clip = MixedClip();
    const Reduction serial = Reduce(clip, {});
    const Keyframe::ParallelFor reversed = [](std::size_t count, const std::function<void(std::size_t)>& item) {
        // Testing before decrementing suits an unsigned index: a count of 3 visits 2, 1, 0, and a
        // count of 0 visits nothing.
        for (std::size_t i = count; i-- > 0;) {
            item(i);
        }
    };
    RawAnimation inPlace = clip;
    const std::unique_ptr<Keyframe::Skeleton> skeleton =
        Keyframe::SkeletonBuilder()(std::vector<std::string>(clip.tracks.size()));
    // Input and output are the same object, so a track written before another item has finished
    // reading it would show up as a difference from the serial lists.
    ASSERT_TRUE(AnimationOptimizer({.tolerance = 1.0e-5f, .distance = 1.0f}, reversed)(inPlace, *skeleton, &inPlace));
    ASSERT_EQ(inPlace.tracks.size(), serial.output.tracks.size());
    for (std::size_t t = 0; t < inPlace.tracks.size(); ++t) {
        EXPECT_TRUE(SameKeys(inPlace.tracks[t].translations, serial.output.tracks[t].translations)) << t;
        EXPECT_TRUE(SameKeys(inPlace.tracks[t].rotations, serial.output.tracks[t].rotations)) << t;
    }
}

}  // namespace
