/*
 * Checks which keys the animation optimizer drops and that the kept ones still describe the
 * motion. Optimize wraps the call with a skeleton of matching joint count, OneTrack builds the
 * clip, and Times reduces a result to its key times, which identify the kept keys. The first tests
 * use small inputs with hand-computed results; the later ones take the random and hand-made tracks
 * from Shapes and check them with the restoration_check helpers or against a second run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "keyframe/animation_optimizer.h"
#include "restoration_check.h"

namespace {

using Keyframe::AnimationOptimizer;
using Keyframe::Float3;
using Keyframe::JointTrack;
using Keyframe::Quaternion;
using Keyframe::RawAnimation;
using Keyframe::RotationKey;
using Keyframe::Skeleton;
using restoration_check::Blend;
using restoration_check::ExpectRestoresWithinTolerance;
using restoration_check::Gap;
using restoration_check::Vec3d;
using restoration_check::Vec4d;

// The tolerances the optimisation levels use.
constexpr float kLevelTolerances[] = {0.0f, 1.0e-7f, 1.0e-6f, 1.0e-5f};

// The optimiser reads only the joint count.
std::unique_ptr<Skeleton> FlatSkeleton(int joints) {
    // One empty name per joint; a count of 0 gives the skeleton without joints that the refusal
    // test needs.
    return Keyframe::SkeletonBuilder()(std::vector<std::string>(static_cast<std::size_t>(joints)));
}

RawAnimation Optimize(const RawAnimation& input, float tolerance, float distance = 1.0f) {
    const AnimationOptimizer optimizer({.tolerance = tolerance, .distance = distance});
    const auto skeleton = FlatSkeleton(static_cast<int>(input.tracks.size()));
    RawAnimation output;
    // EXPECT_TRUE records a failure and carries on, since ASSERT_TRUE cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(optimizer(input, *skeleton, &output));
    return output;
}

// The tests compare these floats exactly, which works because kept keys carry their input times
// unchanged.
template <typename Key>
std::vector<float> Times(const std::vector<Key>& keys) {
    std::vector<float> times;
    for (const Key& key : keys) {
        times.push_back(key.time);
    }
    return times;
}

RawAnimation OneTrack(JointTrack track, float duration) {
    RawAnimation clip;
    clip.duration = duration;
    clip.tracks.push_back(std::move(track));
    return clip;
}

TEST(AnimationOptimizer, RefusesAndLeavesOutputUntouched) {
    JointTrack track;
    track.translations = {{0.0f, {}}, {0.5f, {}}};
    RawAnimation unordered = OneTrack(track, 1.0f);
    // Both keys now sit at 0, so a repeated time alone makes the clip invalid.
    unordered.tracks[0].translations[1].time = 0.0f;
    const RawAnimation good = OneTrack(track, 1.0f);

    const AnimationOptimizer optimizer({.tolerance = 1.0e-5f, .distance = 1.0f});
    const auto oneJoint = FlatSkeleton(1);
    const auto twoJoints = FlatSkeleton(2);
    const auto noJoints = FlatSkeleton(0);
    struct Case {
        const char* label;
        const RawAnimation& input;
        const Skeleton& skeleton;
    };
    for (const Case& test : {Case{"invalid clip", unordered, *oneJoint}, Case{"more joints", good, *twoJoints},
                             Case{"fewer joints", good, *noJoints}}) {
        SCOPED_TRACE(test.label);
        RawAnimation output;
        // A marker that shows whether a refused call wrote to the output.
        output.duration = 7.0f;
        EXPECT_FALSE(optimizer(test.input, test.skeleton, &output));
        EXPECT_EQ(output.duration, 7.0f);
        EXPECT_TRUE(output.tracks.empty());
    }
    EXPECT_FALSE(optimizer(good, *oneJoint, nullptr));
}

// Lists with at most one key have nothing to drop. Track 0 has no keys at all and must still
// appear in the output.
TEST(AnimationOptimizer, KeepsClipShapeAndCopiesShortLists) {
    RawAnimation input;
    input.duration = 3.0f;
    input.tracks.resize(3);
    input.tracks[1].translations = {{0.0001f, {1.0f, 2.0f, 3.0f}}};
    // A lone rotation of length 0.5 must come out as stored, neither normalised nor moved from its
    // time of 2.5.
    input.tracks[1].rotations = {{2.5f, {0.0f, 0.0f, 0.0f, 0.5f}}};
    input.tracks[2].translations = {{3.0f, {2.0f, 2.0f, 2.0f}}};

    const RawAnimation output = Optimize(input, 1.0e-5f);
    EXPECT_EQ(output.duration, 3.0f);
    ASSERT_EQ(output.tracks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const JointTrack& in = input.tracks[i];
        const JointTrack& out = output.tracks[i];
        ASSERT_EQ(out.translations.size(), in.translations.size());
        ASSERT_EQ(out.rotations.size(), in.rotations.size());
        for (std::size_t k = 0; k < in.translations.size(); ++k) {
            EXPECT_EQ(out.translations[k].time, in.translations[k].time);
            EXPECT_EQ(out.translations[k].value, in.translations[k].value);
        }
        for (std::size_t k = 0; k < in.rotations.size(); ++k) {
            EXPECT_EQ(out.rotations[k].time, in.rotations[k].time);
            EXPECT_EQ(out.rotations[k].value, in.rotations[k].value);
        }
    }
}

TEST(AnimationOptimizer, ReducesInPlace) {
    JointTrack track;
    for (float time : {0.0f, 0.5f, 1.0f}) {
        track.translations.push_back({time, {time, 0.0f, 0.0f}});
    }
    RawAnimation clip = OneTrack(track, 1.0f);
    const auto skeleton = FlatSkeleton(1);
    // Input and output are the same clip, so the optimizer must not clear the output while it
    // still reads the keys. x equals the time, so the middle key lies on the line and goes.
    ASSERT_TRUE(AnimationOptimizer({.tolerance = 1.0e-5f, .distance = 1.0f})(clip, *skeleton, &clip));
    EXPECT_EQ(Times(clip.tracks[0].translations), (std::vector<float>{0.0f, 1.0f}));
}

// Interior keys lie on the line between equal ends, and the last key equals the kept one before
// it, so one key is left. With two keys the last-key rule works alone.
TEST(AnimationOptimizer, ConstantListsShrinkToTheirFirstKey) {
    for (std::size_t keyCount : {2u, 7u}) {
        JointTrack track;
        for (std::size_t k = 0; k < keyCount; ++k) {
            const float time = 0.1f + 0.3f * static_cast<float>(k);
            track.translations.push_back({time, {0.3f, -1.7f, 2.1f}});
            track.rotations.push_back({time, {0.0f, 0.0f, 0.0f, 1.0f}});
        }
        const RawAnimation input = OneTrack(track, 3.0f);
        for (float tolerance : kLevelTolerances) {
            SCOPED_TRACE(std::to_string(keyCount) + " keys, tolerance " + std::to_string(tolerance));
            const JointTrack out = Optimize(input, tolerance).tracks[0];
            ASSERT_EQ(out.translations.size(), 1u);
            ASSERT_EQ(out.rotations.size(), 1u);
            // The surviving key keeps its own time and is not moved to the start of the clip.
            EXPECT_EQ(out.translations[0].time, 0.1f);
            EXPECT_EQ(out.translations[0].value, track.translations[0].value);
            EXPECT_EQ(out.rotations[0].time, 0.1f);
            EXPECT_EQ(out.rotations[0].value, track.rotations[0].value);
        }
    }
}

Quaternion Scaled(const Quaternion& q, float factor) {
    return {q.x * factor, q.y * factor, q.z * factor, q.w * factor};
}

// The sum stays in float because the cases below turn on which side of 1 the single-precision
// result falls.
float SquaredLength(const Quaternion& q) { return q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w; }

// Interior rotation keys are compared with the normalised interpolation, the last key with the
// kept key before it as stored: a constant rotation keeps its last key unless its squared length is
// at least 1 in single precision. For the nearly unit key below, normalising rounds up, so the
// interior keys show no error and go.
TEST(AnimationOptimizer, ConstantRotationsThatAreNotOfUnitLength) {
    const Quaternion raw{0.1f, 0.2f, 0.3f, 0.9f};
    // raw has squared length 0.95. Scaling it to unit length leaves a rounding error, and the
    // assertion below confirms that it falls under 1, as the expected counts require.
    const Quaternion justUnder = Scaled(raw, 1.0f / std::sqrt(SquaredLength(raw)));
    const Quaternion justOver{0.6f, 0.0f, 0.0f, 0.8000001f};
    ASSERT_LT(SquaredLength(justUnder), 1.0f);
    ASSERT_GT(SquaredLength(justOver), 1.0f);

    struct Case {
        const char* label;
        Quaternion value;
        std::size_t keyCount;
        std::size_t keptCount;
    };
    // With two keys there is no interior key, and the last one stays. Five nearly unit keys lose
    // the three interior ones; just over unit the last goes too, leaving 1. For the short key,
    // normalising lifts w from 0.99 to 1, so the interior keys show an error and all five stay.
    const Case cases[] = {
        {"just under unit, two keys", justUnder, 2, 2},
        {"just under unit, five keys", justUnder, 5, 2},
        {"just over unit", justOver, 5, 1},
        {"short", {0.0f, 0.0f, 0.0f, 0.99f}, 5, 5},
    };
    for (const Case& test : cases) {
        JointTrack track;
        for (std::size_t k = 0; k < test.keyCount; ++k) {
            track.rotations.push_back({static_cast<float>(k), test.value});
        }
        const RawAnimation input = OneTrack(track, 10.0f);
        for (float tolerance : kLevelTolerances) {
            SCOPED_TRACE(std::string(test.label) + ", tolerance " + std::to_string(tolerance));
            EXPECT_EQ(Optimize(input, tolerance).tracks[0].rotations.size(), test.keptCount);
        }
    }
}

// Translation keys along x at times 0, 1, 2, ...
TEST(AnimationOptimizer, KeepsExactlyTheKeysOutsideTheTolerance) {
    struct Case {
        const char* label;
        std::vector<float> values;
        float tolerance;
        std::vector<float> keptTimes;
    };
    // In the first two rows the line from 0 to 1 passes 0.5 at time 1, so 0.75 is off by 0.25: it
    // goes when that equals the tolerance and stays when the tolerance is 0.125. In the third row
    // key 1 is off by 0.875 and stays, and the last key is 0.25 from it and goes; in the fourth
    // that gap is 0.5. These fractions are exact in float, so rounding does not decide the ties.
    const std::vector<Case> cases = {
        {"interior key at the tolerance goes", {0.0f, 0.75f, 1.0f}, 0.25f, {0.0f, 2.0f}},
        {"interior key above the tolerance stays", {0.0f, 0.75f, 1.0f}, 0.125f, {0.0f, 1.0f, 2.0f}},
        {"last key at the tolerance of the one before goes", {0.0f, 2.0f, 2.25f}, 0.25f, {0.0f, 1.0f}},
        {"last key above the tolerance stays", {0.0f, 2.0f, 2.5f}, 0.25f, {0.0f, 1.0f, 2.0f}},
        {"collinear keys go at tolerance 0", {0.0f, 1.0f, 2.0f, 3.0f, 5.0f}, 0.0f, {0.0f, 3.0f, 4.0f}},
        {"a key slightly off the line stays at tolerance 0", {0.0f, 1.000001f, 2.0f}, 0.0f, {0.0f, 1.0f, 2.0f}},
        {"... and at 1e-7", {0.0f, 1.000001f, 2.0f}, 1.0e-7f, {0.0f, 1.0f, 2.0f}},
        {"... and goes at 1e-5", {0.0f, 1.000001f, 2.0f}, 1.0e-5f, {0.0f, 2.0f}},
        {"the farthest key splits first", {0.0f, 1.0f, 2.0f, 10.0f, 0.0f}, 0.5f, {0.0f, 2.0f, 3.0f, 4.0f}},
    };
    // In the collinear row the line from 0 to 5 misses key 3 most (3.75 against 3); after that
    // split, keys 1 and 2 lie on the line from 0 to 3. In the final row 10 splits first, then 2,
    // which the line from 0 to 10 misses by 4.67. Key 1 then lies on the line from 0 to 2 and
    // goes, although it missed both earlier lines.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        JointTrack track;
        for (std::size_t k = 0; k < test.values.size(); ++k) {
            track.translations.push_back({static_cast<float>(k), {test.values[k], 0.0f, 0.0f}});
        }
        const RawAnimation output = Optimize(OneTrack(track, 10.0f), test.tolerance);
        EXPECT_EQ(Times(output.tracks[0].translations), test.keptTimes);
    }
}

// A 0.06 rad turn is a chord of about 0.06 at radius 1 but 0.006 at radius 0.1.
TEST(AnimationOptimizer, RotationErrorsAreMeasuredAtTheDistance) {
    JointTrack track;
    // A quaternion holds the half angle, so sin(0.03) and cos(0.03) make a turn of 0.06 rad about
    // z.
    track.rotations = {{0.0f, {}}, {1.0f, {0.0f, 0.0f, std::sin(0.03f), std::cos(0.03f)}}, {2.0f, {}}};
    const RawAnimation input = OneTrack(track, 2.0f);
    // The middle key is 0.06 off and stays, and the last key is 0.06 away from it and stays as
    // well.
    EXPECT_EQ(Times(Optimize(input, 0.01f, 1.0f).tracks[0].rotations), (std::vector<float>{0.0f, 1.0f, 2.0f}));
    // At a tenth of the radius the middle key is within 0.01 and goes; the last key then equals
    // the first and goes too.
    EXPECT_EQ(Times(Optimize(input, 0.01f, 0.1f).tracks[0].rotations), (std::vector<float>{0.0f}));
}

// ---- Random and hand-made tracks, checked against an independent evaluation of the reduced track.

Quaternion AxisAngle(double x, double y, double z, double angle) {
    // The axis may have any length except zero, which would divide by zero; dividing the sine by
    // it gives a unit quaternion.
    const double length = std::sqrt(x * x + y * y + z * z);
    const double s = std::sin(angle / 2.0) / length;
    return {static_cast<float>(x * s), static_cast<float>(y * s), static_cast<float>(z * s),
            static_cast<float>(std::cos(angle / 2.0))};
}

// The product a × b, worked out in double and normalised again, so that a chain of 400 steps does
// not drift off unit length.
Quaternion Compose(const Quaternion& a, const Quaternion& b) {
    const double x = double(a.w) * b.x + double(a.x) * b.w + double(a.y) * b.z - double(a.z) * b.y;
    const double y = double(a.w) * b.y + double(a.y) * b.w + double(a.z) * b.x - double(a.x) * b.z;
    const double z = double(a.w) * b.z + double(a.z) * b.w + double(a.x) * b.y - double(a.y) * b.x;
    const double w = double(a.w) * b.w - double(a.x) * b.x - double(a.y) * b.y - double(a.z) * b.z;
    const double length = std::sqrt(x * x + y * y + z * z + w * w);
    return {static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length),
            static_cast<float>(w / length)};
}

struct TrackShape {
    std::string label;
    JointTrack track;
    float duration;
};

// Gaps of at least 0.001 keep the times strictly rising. 400 keys start at 0 and end by about 20
// s.
std::vector<float> RandomTimes(std::mt19937& random, std::size_t count) {
    std::uniform_real_distribution<float> gap(0.001f, 0.05f);
    std::vector<float> times;
    float time = 0.0f;
    for (std::size_t k = 0; k < count; ++k) {
        times.push_back(time);
        time += gap(random);
    }
    return times;
}

std::vector<TrackShape> Shapes() {
    std::vector<TrackShape> shapes;
    // The seed is fixed, so each call in the same build returns the same shapes and a failure can
    // be repeated.
    std::mt19937 random(20240611);
    std::normal_distribution<double> step(0.0, 1.0);
    std::bernoulli_distribution rare(0.03);

    for (int trial = 0; trial < 4; ++trial) {
        TrackShape shape{"random walk " + std::to_string(trial), {}, 0.0f};
        const std::vector<float> times = RandomTimes(random, 400);
        Float3 position{};
        Quaternion rotation{};
        for (float time : times) {
            // About 3 in 100 keys use a step scale of 0.5 rather than 0.01, which puts sharp
            // corners among small noise. Rotation and the x and y positions jump on the same key.
            const double jump = rare(random) ? 0.5 : 0.01;
            position = {position.x + float(step(random) * jump), position.y + float(step(random) * jump),
                        position.z + float(step(random) * 0.01)};
            rotation = Compose(rotation, AxisAngle(step(random), step(random), step(random),
                                                   step(random) * jump));
            shape.track.translations.push_back({time, position});
            shape.track.rotations.push_back({time, rotation});
        }
        shape.duration = times.back();
        shapes.push_back(shape);
    }

    TrackShape handMade{"sine, steps, spin and spike", {}, 0.0f};
    // 301 keys at 60 per second cover 0 to 5 s. x is smooth, y steps from 0 to 1 between keys 149
    // and 150, and z is non-zero at key 200 alone.
    for (int k = 0; k <= 300; ++k) {
        const float time = static_cast<float>(k) / 60.0f;
        const float spike = k == 200 ? 0.3f : 0.0f;
        handMade.track.translations.push_back({time, {std::sin(time * 4.0f), k < 150 ? 0.0f : 1.0f, spike}});
        // A steady spin about y, broken by a wobble in the middle.
        const double wobble = (k > 100 && k < 130) ? 0.2 * std::sin(k) : 0.0;
        // The wobble tilts the axis for keys 101 to 129. The angle grows by 1.5 / 60 = 0.025 rad
        // per key, so outside the wobble the turn is even and needs few keys.
        handMade.track.rotations.push_back({time, AxisAngle(wobble, 1.0, 0.0, 1.5 * time)});
    }
    handMade.duration = 5.0f;
    shapes.push_back(handMade);
    return shapes;
}

TEST(AnimationOptimizer, ReducedTracksRestoreEveryKeyWithinTheTolerance) {
    struct Setting {
        float tolerance;
        float distance;
    };
    const Setting settings[] = {{0.001f, 1.0f}, {0.01f, 1.0f}, {0.05f, 1.0f}, {0.01f, 0.1f}, {0.0f, 1.0f}};
    for (const TrackShape& shape : Shapes()) {
        const RawAnimation input = OneTrack(shape.track, shape.duration);
        for (const Setting& setting : settings) {
            SCOPED_TRACE(shape.label + ", tolerance " + std::to_string(setting.tolerance) + ", distance " +
                         std::to_string(setting.distance));
            const RawAnimation output = Optimize(input, setting.tolerance, setting.distance);
            const JointTrack& in = input.tracks[0];
            const JointTrack& out = output.tracks[0];
            // Gap and Blend are overloaded, and an overloaded name cannot be deduced as a template
            // argument, so lambdas pick the version.
            auto vectorGap = [](const Vec3d& a, const Vec3d& b) { return Gap(a, b); };
            auto vectorBlend = [](const Vec3d& a, const Vec3d& b, double alpha) { return Blend(a, b, alpha); };
            // The chord must be measured at the same distance the optimizer was given, or the
            // tolerance would mean something else.
            auto rotationGap = [&setting](const Vec4d& a, const Vec4d& b) { return Gap(a, b, setting.distance); };
            auto rotationBlend = [](const Vec4d& a, const Vec4d& b, double alpha) { return Blend(a, b, alpha); };
            ExpectRestoresWithinTolerance(in.translations, out.translations, setting.tolerance, 1e-5, vectorGap,
                                          vectorBlend);
            // Single-precision dot products near 1 resolve chords only to a few 1e-4.
            ExpectRestoresWithinTolerance(in.rotations, out.rotations, setting.tolerance, 2e-3 * setting.distance,
                                          rotationGap, rotationBlend);
            // An optimizer that dropped nothing would restore every key, so the loosest tolerance
            // also demands a real reduction: fewer than 200 of the 400 random keys, fewer than 150
            // of the 301 hand-made ones.
            if (setting.tolerance >= 0.05f) {
                EXPECT_LT(out.translations.size(), in.translations.size() / 2);
            }
        }
    }
}

// q and -q are the same rotation: interpolation takes the shorter arc, so flipping the sign of
// stored keys changes no decision.
TEST(AnimationOptimizer, RotationSignsDoNotChangeTheKeptKeys) {
    std::mt19937 random(7);
    std::bernoulli_distribution flip(0.4);
    for (const TrackShape& shape : Shapes()) {
        SCOPED_TRACE(shape.label);
        JointTrack flipped = shape.track;
        for (RotationKey& key : flipped.rotations) {
            if (flip(random)) {
                // Multiplying by -1 is exact in float, so the two inputs differ in sign alone.
                key.value = Scaled(key.value, -1.0f);
            }
        }
        const RawAnimation plain = Optimize(OneTrack(shape.track, shape.duration), 0.01f);
        const RawAnimation flippedResult = Optimize(OneTrack(flipped, shape.duration), 0.01f);
        EXPECT_EQ(Times(plain.tracks[0].rotations), Times(flippedResult.tracks[0].rotations));
        // Had no key been dropped, the equal lists above would prove nothing.
        EXPECT_LT(plain.tracks[0].rotations.size(), shape.track.rotations.size());
    }
}

// The smallest non-zero rotation error that single precision can show is about 4.9e-4, above all
// the level tolerances; only translations tell those levels apart.
TEST(AnimationOptimizer, LevelTolerancesTakeTheSameRotationDecisions) {
    // This must be a copy, because the vector returned by Shapes is gone after the statement.
    const TrackShape shape = Shapes().front();
    JointTrack track = shape.track;
    // Translations that stray from a line by 5e-7 every other key.
    for (std::size_t k = 0; k < track.translations.size(); ++k) {
        const float offset = (k % 2 == 1) ? 5.0e-7f : 0.0f;
        // The values reach about 0.2, where neighbouring floats are some 1.5e-8 apart, so the
        // offset of 5e-7 survives rounding.
        track.translations[k].value = {track.translations[k].time * 0.01f + offset, 0.0f, 0.0f};
    }
    const RawAnimation input = OneTrack(track, shape.duration);
    const RawAnimation reference = Optimize(input, kLevelTolerances[0]);
    // Some rotation keys must go even at tolerance 0, or the comparison below would be between
    // untouched lists.
    EXPECT_LT(reference.tracks[0].rotations.size(), track.rotations.size());
    for (float tolerance : kLevelTolerances) {
        SCOPED_TRACE(tolerance);
        const RawAnimation output = Optimize(input, tolerance);
        EXPECT_EQ(Times(output.tracks[0].rotations), Times(reference.tracks[0].rotations));
    }
    // The stray of 5e-7 lies between these two levels: at 1e-7 it is out of tolerance and holds
    // keys in place, at 1e-6 it fits and they go. This shows that the tolerance does take effect
    // while the rotation choices stay the same.
    EXPECT_GT(Optimize(input, 1.0e-7f).tracks[0].translations.size(),
              Optimize(input, 1.0e-6f).tracks[0].translations.size());
}

}  // namespace
