/*
 * Checks that the additive builder turns each key into its difference from the joint's reference
 * pose: translation minus reference, and conjugate(reference) × rotation. Clips built from the
 * reference itself must give zero deltas, and a hand-computed case fixes the operand order. The
 * last tests cover empty lists, surplus references and refused input.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "keyframe/additive_builder.h"

namespace {

using Keyframe::AdditiveAnimationBuilder;
using Keyframe::Float3;
using Keyframe::JointTrack;
using Keyframe::Quaternion;
using Keyframe::RawAnimation;
using Keyframe::Transform;

// Sine and cosine of 45°, the half angle that a quaternion stores for a 90° turn.
constexpr float kHalfSqrt2 = 0.70710678f;

Transform Pose(Float3 translation, Quaternion rotation) { return {translation, rotation}; }

// One track per pose whose translation and rotation lists hold that pose at 0, 0.25 and 2 s.
RawAnimation RestPoseClip(const std::vector<Transform>& poses) {
    // The last key lies exactly on the 2 s duration, and the uneven gaps would expose key times
    // that were moved or resampled.
    RawAnimation clip;
    clip.duration = 2.0f;
    for (const Transform& pose : poses) {
        JointTrack track;
        for (float time : {0.0f, 0.25f, 2.0f}) {
            track.translations.push_back({time, pose.translation});
            track.rotations.push_back({time, pose.rotation});
        }
        clip.tracks.push_back(track);
    }
    return clip;
}

TEST(AdditiveAnimationBuilder, RestPoseKeysBecomeZeroDeltas) {
    // A unit rest rotation and one that is not of unit length (rest rotations are not normalised).
    const std::vector<Transform> rest = {
        Pose({1.0f, -2.0f, 3.5f}, {0.0f, 0.0f, kHalfSqrt2, kHalfSqrt2}),
        Pose({0.25f, 0.0f, -7.0f}, {0.1f, 0.2f, 0.3f, 0.9f}),
    };
    const RawAnimation input = RestPoseClip(rest);

    RawAnimation output;
    ASSERT_TRUE(AdditiveAnimationBuilder()(input, rest, &output));
    EXPECT_EQ(output.duration, 2.0f);
    ASSERT_EQ(output.tracks.size(), 2u);
    for (std::size_t joint = 0; joint < rest.size(); ++joint) {
        SCOPED_TRACE(joint);
        const Quaternion& r = rest[joint].rotation;
        // conjugate(r) × r is (0, 0, 0, |r|²), so the expected w is the squared length, not 1.
        const float squaredLength = r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w;
        const JointTrack& track = output.tracks[joint];
        ASSERT_EQ(track.translations.size(), 3u);
        ASSERT_EQ(track.rotations.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(track.translations[k].time, input.tracks[joint].translations[k].time);
            EXPECT_EQ(track.rotations[k].time, input.tracks[joint].rotations[k].time);
            EXPECT_EQ(track.translations[k].value, (Float3{0.0f, 0.0f, 0.0f}));
            const Quaternion& delta = track.rotations[k].value;
            // The vector terms cancel in pairs, so exact zero is expected; w is a rounded sum and
            // gets the tolerant comparison.
            EXPECT_EQ(delta.x, 0.0f);
            EXPECT_EQ(delta.y, 0.0f);
            EXPECT_EQ(delta.z, 0.0f);
            EXPECT_FLOAT_EQ(delta.w, squaredLength);
        }
    }
    EXPECT_FLOAT_EQ(output.tracks[0].rotations[0].value.w, 1.0f);
    // 0.01 + 0.04 + 0.09 + 0.81 = 0.95. Normalising the reference first would give √0.95, about
    // 0.975, and fail here.
    EXPECT_LT(output.tracks[1].rotations[0].value.w, 0.96f);
}

TEST(AdditiveAnimationBuilder, DeltasPutTheReferenceOnTheLeft) {
    // Reference: 90° about z; key: 90° about x. conjugate(reference) × key differs from
    // key × conjugate(reference) in the sign of y and z.
    const std::vector<Transform> rest = {
        Pose({0.5f, 1.0f, -1.0f}, {0.0f, 0.0f, kHalfSqrt2, kHalfSqrt2}),
    };
    RawAnimation input;
    input.tracks.resize(1);
    // Minus the reference (0.5, 1, -1) this gives (1, 2, 3).
    input.tracks[0].translations = {{0.5f, {1.5f, 3.0f, 2.0f}}};
    // The second key is the identity, so its delta is the conjugate of the reference alone.
    input.tracks[0].rotations = {{0.0f, {kHalfSqrt2, 0.0f, 0.0f, kHalfSqrt2}}, {1.0f, {0.0f, 0.0f, 0.0f, 1.0f}}};

    RawAnimation output;
    ASSERT_TRUE(AdditiveAnimationBuilder()(input, rest, &output));
    const JointTrack& track = output.tracks[0];
    ASSERT_EQ(track.translations.size(), 1u);
    EXPECT_EQ(track.translations[0].time, 0.5f);
    EXPECT_EQ(track.translations[0].value, (Float3{1.0f, 2.0f, 3.0f}));

    ASSERT_EQ(track.rotations.size(), 2u);
    const Quaternion turned = track.rotations[0].value;
    // With h² = 0.5 the product is (0, 0, -h, h) × (h, 0, 0, h), where y = -h·h = -0.5; the
    // swapped order would give y = +0.5.
    EXPECT_FLOAT_EQ(turned.x, 0.5f);
    EXPECT_FLOAT_EQ(turned.y, -0.5f);
    EXPECT_FLOAT_EQ(turned.z, -0.5f);
    EXPECT_FLOAT_EQ(turned.w, 0.5f);
    const Quaternion unturned = track.rotations[1].value;
    EXPECT_EQ(unturned.x, 0.0f);
    EXPECT_EQ(unturned.y, 0.0f);
    EXPECT_FLOAT_EQ(unturned.z, -kHalfSqrt2);
    EXPECT_FLOAT_EQ(unturned.w, kHalfSqrt2);
}

TEST(AdditiveAnimationBuilder, EmptyListsAndSpareReferencesAreFine) {
    RawAnimation input;
    input.tracks.resize(2);
    input.tracks[1].rotations = {{0.0f, {0.0f, 0.0f, 0.0f, 1.0f}}};
    // Five references for two tracks: each track needs one, and the surplus is accepted.
    const std::vector<Transform> rest(5);

    RawAnimation output;
    ASSERT_TRUE(AdditiveAnimationBuilder()(input, rest, &output));
    ASSERT_EQ(output.tracks.size(), 2u);
    EXPECT_TRUE(output.tracks[0].translations.empty());
    EXPECT_TRUE(output.tracks[0].rotations.empty());
    EXPECT_TRUE(output.tracks[1].translations.empty());
    EXPECT_EQ(output.tracks[1].rotations.size(), 1u);
}

TEST(AdditiveAnimationBuilder, RefusesAndLeavesOutputUntouched) {
    const std::vector<Transform> rest(2);
    RawAnimation unordered = RestPoseClip(rest);
    // The third key now shares the second key's time, so a repeated time is enough for a refusal.
    unordered.tracks[1].rotations[2].time = 0.25f;
    const RawAnimation tooManyTracks = RestPoseClip(std::vector<Transform>(3));

    for (const RawAnimation* input : std::initializer_list<const RawAnimation*>{&unordered, &tooManyTracks}) {
        RawAnimation output;
        // A marker that a refused call must leave in place.
        output.duration = 7.0f;
        EXPECT_FALSE(AdditiveAnimationBuilder()(*input, rest, &output));
        EXPECT_EQ(output.duration, 7.0f);
        EXPECT_TRUE(output.tracks.empty());
    }
    // Clip and references match here, which leaves the null output as the reason to refuse.
    EXPECT_FALSE(AdditiveAnimationBuilder()(RestPoseClip(rest), rest, nullptr));
}

}  // namespace
