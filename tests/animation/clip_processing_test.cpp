#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "animation/clip_processing.h"

namespace {

using Animation::ReductionResult;

// The reduction reads only the joint count.
std::unique_ptr<keyframe::Skeleton> FlatSkeleton(int joints) {
    return keyframe::SkeletonBuilder()(std::vector<std::string>(static_cast<std::size_t>(joints)));
}

// One joint with a constant translation and identity rotations at 0, 0.5, 1 s, plus a moving morph track.
Animation::RawOzzAnimation ConstantClip(keyframe::Float3 translation) {
    Animation::RawOzzAnimation clip;
    clip.rawAnimation = std::make_unique<keyframe::RawAnimation>();
    clip.rawAnimation->duration = 1.0f;
    keyframe::JointTrack track;
    for (float t : {0.0f, 0.5f, 1.0f}) {
        track.translations.push_back({t, translation});
        track.rotations.push_back({t, {0.0f, 0.0f, 0.0f, 1.0f}});
    }
    clip.rawAnimation->tracks.push_back(track);
    clip.morphTracks = std::make_unique<Animation::MorphTracks>();
    clip.morphTracks->duration = 1.0f;
    clip.morphTracks->tracks[3].keyframes = {{keyframe::RawTrackInterpolation::kLinear, 0.0f, 0.25f},
                                             {keyframe::RawTrackInterpolation::kLinear, 1.0f, 0.25f}};
    return clip;
}

// A one-joint skeleton whose rest pose is the given translation with identity rotation.
Animation::SkeletonData OneJointAt(keyframe::Float3 translation) {
    Animation::SkeletonData skeleton;
    skeleton.skeleton = FlatSkeleton(1);
    keyframe::Transform rest;
    rest.translation = translation;
    skeleton.restPose.push_back(rest);
    return skeleton;
}

TEST(ReductionTolerance, FollowsTheLevelTable) {
    EXPECT_EQ(Animation::ReductionTolerance(1), 0.0f);
    EXPECT_EQ(Animation::ReductionTolerance(2), 1.0e-7f);
    EXPECT_EQ(Animation::ReductionTolerance(3), 1.0e-6f);
    for (int level : {4, 100, 255}) {
        EXPECT_EQ(Animation::ReductionTolerance(static_cast<Animation::OptimizationLevel>(level)), 1.0e-5f);
    }
}

TEST(ReduceKeyframes, LevelZeroLeavesTheClipAsItIs) {
    auto clip = ConstantClip({1.0f, 2.0f, 3.0f});
    const keyframe::RawAnimation* before = clip.rawAnimation.get();
    EXPECT_EQ(Animation::ReduceKeyframes(clip, *FlatSkeleton(1), 0), ReductionResult::Unchanged);
    EXPECT_EQ(clip.rawAnimation.get(), before);
    EXPECT_EQ(clip.rawAnimation->tracks[0].translations.size(), 3u);
}

TEST(ReduceKeyframes, ConstantListsShrinkToTheirFirstKeyAndMorphTracksStay) {
    for (int level : {1, 2, 3, 4, 255}) {
        auto clip = ConstantClip({1.0f, 2.0f, 3.0f});
        ASSERT_EQ(Animation::ReduceKeyframes(clip, *FlatSkeleton(1), static_cast<Animation::OptimizationLevel>(level)),
                  ReductionResult::Reduced);
        const keyframe::JointTrack& track = clip.rawAnimation->tracks[0];
        ASSERT_EQ(track.translations.size(), 1u) << level;
        EXPECT_EQ(track.translations[0].time, 0.0f);
        EXPECT_EQ(track.rotations.size(), 1u) << level;
        EXPECT_EQ(clip.rawAnimation->duration, 1.0f);
        ASSERT_EQ(clip.morphTracks->tracks[3].keyframes.size(), 2u);
        EXPECT_EQ(clip.morphTracks->tracks[3].keyframes[1].value, 0.25f);
    }
}

TEST(ReduceKeyframes, RefusalKeepsTheClip) {
    struct Case {
        const char* what;
        float secondTime;
        int skeletonJoints;
    };
    const Case cases[] = {
        {"repeated time", 0.0f, 1},
        {"decreasing time", -0.5f, 1},
        {"NaN time", std::numeric_limits<float>::quiet_NaN(), 1},
        {"track count differs from joint count", 0.5f, 2},
    };
    // Level 0 reduces nothing, yet refuses what the reduction refuses.
    for (const Animation::OptimizationLevel level : {0, 4}) {
        for (const Case& c : cases) {
            auto clip = ConstantClip({1.0f, 2.0f, 3.0f});
            clip.rawAnimation->tracks[0].rotations[1].time = c.secondTime;
            const keyframe::RawAnimation* before = clip.rawAnimation.get();
            EXPECT_EQ(Animation::ReduceKeyframes(clip, *FlatSkeleton(c.skeletonJoints), level),
                      ReductionResult::Refused)
                << c.what << " at level " << int{level};
            EXPECT_EQ(clip.rawAnimation.get(), before) << c.what;
            EXPECT_EQ(clip.rawAnimation->tracks[0].rotations.size(), 3u) << c.what;
        }
    }
}

TEST(MakeAdditive, KeysAtTheRestPoseBecomeZeroDeltas) {
    auto clip = ConstantClip({1.0f, 2.0f, 3.0f});
    const Animation::SkeletonData skeleton = OneJointAt({1.0f, 2.0f, 3.0f});
    ASSERT_TRUE(Animation::MakeAdditive(clip, skeleton));
    for (const keyframe::TranslationKey& key : clip.rawAnimation->tracks[0].translations) {
        EXPECT_EQ(key.value, (keyframe::Float3{0.0f, 0.0f, 0.0f}));
    }
    EXPECT_EQ(clip.rawAnimation->tracks[0].rotations[2].time, 1.0f);
    EXPECT_EQ(clip.rawAnimation->tracks[0].rotations[2].value, (keyframe::Quaternion{0.0f, 0.0f, 0.0f, 1.0f}));
}

TEST(MakeAdditive, ReductionThenSeesTheDeltas) {
    auto clip = ConstantClip({1.0f, 2.0f, 3.0f});
    const Animation::SkeletonData skeleton = OneJointAt({0.5f, 0.5f, 0.5f});
    ASSERT_TRUE(Animation::MakeAdditive(clip, skeleton));
    ASSERT_EQ(Animation::ReduceKeyframes(clip, *skeleton.skeleton, 4), ReductionResult::Reduced);
    ASSERT_EQ(clip.rawAnimation->tracks[0].translations.size(), 1u);
    EXPECT_EQ(clip.rawAnimation->tracks[0].translations[0].value, (keyframe::Float3{0.5f, 1.5f, 2.5f}));
}

TEST(MakeAdditive, RefusalLeavesTheClipUnchanged) {
    Animation::SkeletonData skeleton;
    skeleton.skeleton = FlatSkeleton(1);
    skeleton.restPose.resize(1);

    auto repeated = ConstantClip({1.0f, 2.0f, 3.0f});
    repeated.rawAnimation->tracks[0].rotations[2].time = 0.5f;
    const keyframe::RawAnimation* before = repeated.rawAnimation.get();
    EXPECT_FALSE(Animation::MakeAdditive(repeated, skeleton));
    EXPECT_EQ(repeated.rawAnimation.get(), before);

    auto twoTracks = ConstantClip({1.0f, 2.0f, 3.0f});
    twoTracks.rawAnimation->tracks.push_back(twoTracks.rawAnimation->tracks[0]);
    EXPECT_FALSE(Animation::MakeAdditive(twoTracks, skeleton)) << "more tracks than rest transforms";
}

}  // namespace
