// The reduction's work, counted in distance evaluations (keys measured against the interpolation of
// a segment's ends), and its budget of kReductionWorkFactor · n · ⌈log2 n⌉ per list of n keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "keyframe/animation_optimizer.h"
#include "restoration_check.h"

namespace {

using Keyframe::AnimationOptimizer;
using Keyframe::JointTrack;
using Keyframe::Quaternion;
using Keyframe::RawAnimation;
using Keyframe::TrackWork;
using restoration_check::Blend;
using restoration_check::Gap;
using restoration_check::Vec3d;
using restoration_check::Vec4d;

// The tolerance of the highest level, where the rule removes the most keys.
constexpr float kTolerance = 1.0e-5f;
constexpr float kKeysPerSecond = 30.0f;

// Stated apart from the library's own computation of it.
std::size_t StatedBudget(std::size_t keyCount) {
    const double log2 = std::ceil(std::log2(static_cast<double>(keyCount)));
    return Keyframe::kReductionWorkFactor * keyCount * static_cast<std::size_t>(log2);
}

struct Reduction {
    RawAnimation output;
    std::vector<TrackWork> work;
};

Reduction Reduce(const RawAnimation& input) {
    // The optimiser reads only the joint count.
    const std::unique_ptr<Keyframe::Skeleton> skeleton =
        Keyframe::SkeletonBuilder()(std::vector<std::string>(input.tracks.size()));
    const AnimationOptimizer optimizer({.tolerance = kTolerance, .distance = 1.0f});
    Reduction reduction;
    EXPECT_TRUE(optimizer(input, *skeleton, &reduction.output, &reduction.work));
    EXPECT_EQ(reduction.work.size(), input.tracks.size());
    return reduction;
}

RawAnimation OneTrack(JointTrack track) {
    RawAnimation clip;
    const std::size_t keys = std::max(track.translations.size(), track.rotations.size());
    clip.duration = static_cast<float>(keys) / kKeysPerSecond;
    clip.tracks.push_back(std::move(track));
    return clip;
}

float KeyTime(std::size_t key) { return static_cast<float>(key) / kKeysPerSecond; }

std::vector<Keyframe::TranslationKey> Translations(std::size_t count, float (*value)(std::size_t)) {
    std::vector<Keyframe::TranslationKey> keys;
    for (std::size_t k = 0; k < count; ++k) {
        keys.push_back({KeyTime(k), {value(k), 0.0f, 0.0f}});
    }
    return keys;
}

Quaternion AboutZ(double angle) {
    return {0.0f, 0.0f, static_cast<float>(std::sin(angle / 2.0)), static_cast<float>(std::cos(angle / 2.0))};
}

void ExpectTranslationsRestored(const JointTrack& in, const JointTrack& out) {
    restoration_check::ExpectRestoresWithinTolerance(
        in.translations, out.translations, kTolerance, 1e-6, [](const Vec3d& a, const Vec3d& b) { return Gap(a, b); },
        [](const Vec3d& a, const Vec3d& b, double alpha) { return Blend(a, b, alpha); });
}

void ExpectRotationsRestored(const JointTrack& in, const JointTrack& out) {
    // Single-precision dot products near 1 resolve chords only to a few 1e-4.
    restoration_check::ExpectRestoresWithinTolerance(
        in.rotations, out.rotations, kTolerance, 2e-3, [](const Vec4d& a, const Vec4d& b) { return Gap(a, b, 1.0); },
        [](const Vec4d& a, const Vec4d& b, double alpha) { return Blend(a, b, alpha); });
}

// Each track holds one translation list; the counts are interior keys of every segment measured.
TEST(ReductionWork, CountsTheKeysMeasuredPerList) {
    struct Case {
        const char* label;
        std::vector<float> values;
        std::size_t evaluations;
    };
    const std::vector<Case> cases = {
        {"two keys: no interior key", {0.0f, 1.0f}, 0},
        {"three collinear keys: one segment", {0.0f, 1.0f, 2.0f}, 1},
        {"constant: one segment", std::vector<float>(1000, 0.5f), 998},
        // [0, 4] measures 3 keys and splits at the peak, [0, 2] and [2, 4] one each.
        {"a peak", {0.0f, 1.0f, 2.0f, 1.0f, 0.0f}, 5},
    };
    RawAnimation clip;
    clip.duration = 1000.0f;
    for (const Case& test : cases) {
        JointTrack& track = clip.tracks.emplace_back();
        for (std::size_t k = 0; k < test.values.size(); ++k) {
            track.translations.push_back({static_cast<float>(k), {test.values[k], 0.0f, 0.0f}});
        }
    }
    clip.tracks.emplace_back().rotations = {{0.0f, {}}};
    const Reduction reduction = Reduce(clip);
    ASSERT_EQ(reduction.work.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].label);
        EXPECT_EQ(reduction.work[i].translations.evaluations, cases[i].evaluations);
        EXPECT_FALSE(reduction.work[i].translations.budgetReached);
        EXPECT_EQ(reduction.work[i].rotations.evaluations, 0u);
    }
    EXPECT_EQ(reduction.work.back().rotations.evaluations, 0u);
    EXPECT_FALSE(reduction.work.back().rotations.budgetReached);
}

// Keys alternating up and down: every split peels one key off a segment and measures the rest again,
// about n²/2 evaluations without a budget (3.2·10^7 for 8,000 keys, against a budget of 1.3·10^7).
// With a spike a quarter of the way the first split lands on it, and the quarter before it is still
// open, whole, when the rest meets the budget.
TEST(ReductionWork, AlternatingListsStopAtTheBudgetWithinTheTolerance) {
    constexpr std::size_t kKeys = 8000;
    constexpr std::size_t kSpiked = 16000;
    RawAnimation clip;
    clip.duration = static_cast<float>(kSpiked) / kKeysPerSecond;
    clip.tracks.resize(3);
    clip.tracks[0].translations = Translations(kKeys, [](std::size_t k) { return k % 2 == 0 ? 0.0f : 0.01f; });
    clip.tracks[1].translations = Translations(kSpiked, [](std::size_t k) {
        if (k == kSpiked / 4) {
            return 1.0f;
        }
        return k % 2 == 0 ? 0.0f : 0.01f;
    });
    for (std::size_t k = 0; k < kKeys; ++k) {
        clip.tracks[2].rotations.push_back({KeyTime(k), AboutZ(k % 2 == 0 ? -0.05 : 0.05)});
    }

    const Reduction reduction = Reduce(clip);
    for (std::size_t track : {0u, 1u}) {
        SCOPED_TRACE(track == 0 ? "alternating" : "alternating either side of a spike");
        const std::size_t keys = clip.tracks[track].translations.size();
        EXPECT_TRUE(reduction.work[track].translations.budgetReached);
        EXPECT_LE(reduction.work[track].translations.evaluations, StatedBudget(keys));
        ExpectTranslationsRestored(clip.tracks[track], reduction.output.tracks[track]);
    }
    SCOPED_TRACE("alternating rotations");
    EXPECT_TRUE(reduction.work[2].rotations.budgetReached);
    EXPECT_LE(reduction.work[2].rotations.evaluations, StatedBudget(kKeys));
    ExpectRotationsRestored(clip.tracks[2], reduction.output.tracks[2]);
}

// An alternating head, then a step to a still tail. The first split lands on the step, the tail
// closes at once, and the head's peeling meets the budget: only the head's open segments are kept
// whole, the tail keeps no interior key and its last key goes as it would without a budget.
TEST(ReductionWork, SegmentsClosedBeforeTheBudgetStayReduced) {
    constexpr std::size_t kHead = 20000;
    constexpr std::size_t kKeys = 3 * kHead;
    JointTrack track;
    track.translations = Translations(kKeys, [](std::size_t k) {
        if (k >= kHead) {
            return 1.0f;
        }
        return k % 2 == 0 ? 0.0f : 0.01f;
    });

    const Reduction reduction = Reduce(OneTrack(track));
    EXPECT_TRUE(reduction.work[0].translations.budgetReached);
    EXPECT_LE(reduction.work[0].translations.evaluations, StatedBudget(kKeys));
    const JointTrack& out = reduction.output.tracks[0];
    ExpectTranslationsRestored(track, out);
    ASSERT_FALSE(out.translations.empty());
    EXPECT_EQ(out.translations.back().time, KeyTime(kHead));
}

// Smooth and piecewise-linear motion, the shapes of real clips, split near their turning points and
// stay far below the budget, so the rule runs to its end.
TEST(ReductionWork, NormalListsStayFarBelowTheBudget) {
    constexpr std::size_t kKeys = 3000;
    RawAnimation clip;
    clip.duration = static_cast<float>(kKeys) / kKeysPerSecond;
    clip.tracks.resize(2);
    JointTrack& smooth = clip.tracks[0];
    JointTrack& piecewiseLinear = clip.tracks[1];
    for (std::size_t k = 0; k < kKeys; ++k) {
        const double time = KeyTime(k);
        const double segment = std::fmod(time, 0.7) / 0.7;
        smooth.translations.push_back({KeyTime(k),
                                       {static_cast<float>(0.2 * std::sin(2.0 * time)),
                                        static_cast<float>(0.1 * std::sin(3.4 * time + 1.0)),
                                        static_cast<float>(0.2 * std::cos(1.2 * time))}});
        smooth.rotations.push_back({KeyTime(k), AboutZ(0.8 * std::sin(1.5 * time))});
        piecewiseLinear.translations.push_back({KeyTime(k), {1.0f + static_cast<float>(segment), 1.0f, 1.0f}});
    }
    const Reduction reduction = Reduce(clip);
    for (const Keyframe::ListWork& list :
         {reduction.work[0].translations, reduction.work[0].rotations, reduction.work[1].translations}) {
        EXPECT_FALSE(list.budgetReached);
        EXPECT_LT(list.evaluations, StatedBudget(kKeys) / 8);
    }
    // At this tolerance the smooth lists keep most keys; the piecewise-linear one keeps its corners.
    EXPECT_LT(reduction.output.tracks[1].translations.size(), kKeys / 4);
    ExpectTranslationsRestored(smooth, reduction.output.tracks[0]);
    ExpectRotationsRestored(smooth, reduction.output.tracks[0]);
    ExpectTranslationsRestored(piecewiseLinear, reduction.output.tracks[1]);
}

}  // namespace
