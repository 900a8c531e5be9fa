// The scan path: chosen at run time from what the CPU runs, and without effect on what the reduction
// keeps.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "keyframe/animation_optimizer.h"
#include "keyframe/scan_path.h"
#include "scan_path_guard.h"

namespace {

using Keyframe::JointTrack;
using Keyframe::Quaternion;
using Keyframe::RawAnimation;
using Keyframe::ScanPath;
using Keyframe::TrackWork;
using scan_path_guard::ScopedScanPath;

// Passes in whatever order the tests run, because ScopedScanPath and Avx2Available both put back
// the path they found. A test that left its own selection in place would make the first comparison
// depend on that order.
TEST(ScanPath, TheProcessStartsOnTheFastestPathItsCpuRuns) {
    EXPECT_EQ(Keyframe::SelectedScanPath(),
              scan_path_guard::Avx2Available() ? ScanPath::kAvx2 : ScanPath::kBaseline);
    // The baseline runs everywhere: it can be selected whatever the process started on.
    const ScopedScanPath baseline(ScanPath::kBaseline);
    EXPECT_EQ(Keyframe::SelectedScanPath(), ScanPath::kBaseline);
}

#if defined(__linux__) && defined(__x86_64__)
// The system lists a flag only for features it has enabled, so the list is an independent witness.
TEST(ScanPath, Avx2IsAvailableExactlyWhenTheSystemListsIt) {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    // Stops at the first line that begins with "flags": rfind from position 0 can match only at
    // the start. When no line does, the last getline clears the string before it meets the end, so
    // an empty string afterwards means not found, as it also does when the file did not open.
    while (std::getline(cpuinfo, line) && line.rfind("flags", 0) != 0) {
    }
    if (line.empty()) {
        GTEST_SKIP() << "no flags in /proc/cpuinfo";
    }
    std::istringstream flags(line);
    bool listed = false;
    // Compares whole words, so a flag that merely contains the name does not count; the leading
    // "flags" and colon are read as words too and match nothing.
    for (std::string flag; flags >> flag;) {
        listed = listed || flag == "avx2";
    }
    EXPECT_EQ(scan_path_guard::Avx2Available(), listed);
}
#endif

constexpr float kKeysPerSecond = 30.0f;

// One joint's motion of a kind the corpus shows, with a list length that puts segment ends everywhere
// within the blocks of either path.
enum class Motion { kSmooth, kOscillating, kPiecewiseLinear, kHeld };

// The axis must have unit length for the result to be a unit quaternion, as (0.6, 0, 0.8) has:
// 0.36 + 0.64 = 1.
Quaternion AxisAngle(float x, float y, float z, float angle) {
    const float s = std::sin(0.5f * angle);
    return {x * s, y * s, z * s, std::cos(0.5f * angle)};
}

// Salt shifts the phase, so that two tracks of the same motion do not repeat each other's values;
// kHeld ignores it and differs only in its length.
JointTrack Track(Motion motion, std::size_t keys, float salt) {
    JointTrack track;
    for (std::size_t k = 0; k < keys; ++k) {
        const float t = static_cast<float>(k) / kKeysPerSecond;
        switch (motion) {
            case Motion::kSmooth:
                track.translations.push_back(
                    {t, {0.2f * std::sin(1.3f * t + salt), 0.1f * std::cos(0.7f * t), 0.05f * t}});
                track.rotations.push_back({t, AxisAngle(0.6f, 0.0f, 0.8f, 0.9f * std::sin(0.8f * t + salt))});
                break;
            case Motion::kOscillating: {
                // Shrinks the swing over time: in the 3000-key list t ends near 100 s, where the
                // factor is about e^-20, so the rotation goes from wide swings to almost still
                // within one list.
                const float decay = std::exp(-0.2f * t);
                track.translations.push_back(
                    {t, {0.03f * decay * std::sin(19.0f * t + salt), 0.0f, 0.01f * std::sin(7.0f * t)}});
                track.rotations.push_back({t, AxisAngle(0.0f, 1.0f, 0.0f, 2.5f * decay * std::sin(11.0f * t + salt))});
                break;
            }
            case Motion::kPiecewiseLinear: {
                // Phase runs from 0 to 1 every 0.7 s, which is 21 keys, and ramp folds it into a
                // triangle: 0.25 and 0.75 both give 0.25, with the peak of 0.5 halfway. The
                // corners are where a reduction has to keep keys.
                const float phase = std::fmod(t + salt, 0.7f) / 0.7f;
                const float ramp = phase < 0.5f ? phase : 1.0f - phase;
                track.translations.push_back({t, {ramp, -0.5f * ramp, 0.25f}});
                track.rotations.push_back({t, AxisAngle(1.0f, 0.0f, 0.0f, 3.0f * ramp)});
                break;
            }
            case Motion::kHeld:
                // Not of exactly unit length, as additive conversion leaves some: every error ties.
                track.translations.push_back({t, {0.1f, 0.2f, 0.3f}});
                track.rotations.push_back({t, {0.0f, 0.0f, 0.0f, 0.9999f}});
                break;
        }
    }
    return track;
}

// Builds 32 tracks, each of the eight lengths with each of the four motions. The salt comes from
// the track's index, so it runs from 0 to 3.1.
RawAnimation CorpusLikeClip() {
    constexpr Motion kMotions[] = {Motion::kSmooth, Motion::kOscillating, Motion::kPiecewiseLinear, Motion::kHeld};
    constexpr std::size_t kLengths[] = {2, 3, 9, 17, 40, 301, 1203, 3000};
    RawAnimation clip;
    float longest = 0.0f;
    for (const std::size_t keys : kLengths) {
        for (const Motion motion : kMotions) {
            clip.tracks.push_back(Track(motion, keys, 0.1f * static_cast<float>(clip.tracks.size())));
        }
        // Overwritten on every round, so kLengths must stay in ascending order for the duration to
        // reach the last key of the longest track, 2999 / 30 s.
        longest = static_cast<float>(keys - 1) / kKeysPerSecond;
    }
    clip.duration = longest;
    return clip;
}

// Every kept key's time and value bits, and every list's work: all that the reduction decided.
std::vector<std::uint64_t> Decisions(const RawAnimation& clip, const std::vector<TrackWork>& work) {
    std::vector<std::uint64_t> decisions;
    // Compares bits instead of values, so that 0 and -0 count as different.
    const auto add = [&](float value) { decisions.push_back(std::bit_cast<std::uint32_t>(value)); };
    for (const JointTrack& track : clip.tracks) {
        for (const auto& key : track.translations) {
            add(key.time);
            add(key.value.x);
            add(key.value.y);
            add(key.value.z);
        }
        for (const auto& key : track.rotations) {
            add(key.time);
            add(key.value.x);
            add(key.value.y);
            add(key.value.z);
            add(key.value.w);
        }
        // Both list lengths share one number, translations in the upper half: 9 and 4 give 9 ·
        // 2^32 + 4. This tells apart lists whose keys would otherwise run together in the flat
        // sequence.
        decisions.push_back(track.translations.size() << 32 | track.rotations.size());
    }
    for (const TrackWork& lists : work) {
        for (const Keyframe::ListWork& list : {lists.translations, lists.rotations}) {
            // The lowest bit holds the budget flag and the count sits above it: 5 evaluations give
            // 10, or 11 when the budget was reached.
            decisions.push_back(list.evaluations << 1 | (list.budgetReached ? 1u : 0u));
        }
    }
    return decisions;
}

std::vector<std::uint64_t> ReduceOn(ScanPath path, const RawAnimation& input, const Keyframe::Skeleton& skeleton,
                                    float tolerance, float distance) {
    // Declared before the optimizer, so the path is already selected when scanners are built and
    // is restored only after the optimizer is gone.
    const ScopedScanPath selected(path);
    const Keyframe::AnimationOptimizer optimizer({.tolerance = tolerance, .distance = distance});
    RawAnimation output;
    std::vector<TrackWork> work;
    EXPECT_TRUE(optimizer(input, skeleton, &output, &work));
    return Decisions(output, work);
}

TEST(ScanPath, TheReductionKeepsTheSameKeysOnEveryPath) {
    if (!scan_path_guard::Avx2Available()) {
        GTEST_SKIP() << "this CPU does not run AVX2";
    }
    const RawAnimation input = CorpusLikeClip();
    ASSERT_TRUE(input.Validate());
    const std::unique_ptr<Keyframe::Skeleton> skeleton =
        Keyframe::SkeletonBuilder()(std::vector<std::string>(input.tracks.size()));
    // Every level's tolerance and a coarse one, at the rotation radii of the levels and of a unit.
    for (const float tolerance : {0.0f, 1.0e-7f, 1.0e-6f, 1.0e-5f, 1.0e-3f}) {
        for (const float distance : {0.1f, 1.0f}) {
            SCOPED_TRACE("tolerance " + std::to_string(tolerance) + ", radius " + std::to_string(distance));
            const std::vector<std::uint64_t> baseline =
                ReduceOn(ScanPath::kBaseline, input, *skeleton, tolerance, distance);
            const std::vector<std::uint64_t> avx2 = ReduceOn(ScanPath::kAvx2, input, *skeleton, tolerance, distance);
            // Must stop the test on a mismatch, since the loop below indexes both lists up to the
            // baseline's size. That loop reports just the first difference, as one changed key can
            // shift everything after it.
            ASSERT_EQ(avx2.size(), baseline.size());
            std::size_t differing = 0;
            while (differing < baseline.size() && avx2[differing] == baseline[differing]) {
                ++differing;
            }
            EXPECT_EQ(differing, baseline.size()) << "first difference at decision " << differing;
        }
    }
}

}  // namespace
