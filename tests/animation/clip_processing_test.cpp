/*
 * Tests keyframe reduction and the conversion of clips to additive deltas on small clips built by
 * hand. For clips that hold still at their end, the expected keys are not written out: the
 * optimiser runs separately on a copy of the same input, and the reduced clip must match its lists
 * byte for byte, except for one list that also keeps the input's end key. Tests of refusals and of
 * level 0 compare the address of the raw animation before and after, so replacing it with an equal
 * copy would fail too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "animation/clip_processing.h"
#include "keyframe/animation_optimizer.h"

namespace {

using Animation::ReductionResult;

// The reduction reads only the joint count.
std::unique_ptr<Keyframe::Skeleton> FlatSkeleton(int joints) {
    return Keyframe::SkeletonBuilder()(std::vector<std::string>(static_cast<std::size_t>(joints)));
}

// One joint with a constant translation and identity rotations at 0, 0.5, 1 s, plus a moving morph track.
Animation::ClipData ConstantClip(Keyframe::Float3 translation) {
    Animation::ClipData clip;
    clip.rawAnimation = std::make_unique<Keyframe::RawAnimation>();
    clip.rawAnimation->duration = 1.0f;
    Keyframe::JointTrack track;
    // The three keys are bit for bit equal in value, so even a tolerance of zero can drop the
    // later ones.
    for (float t : {0.0f, 0.5f, 1.0f}) {
        track.translations.push_back({t, translation});
        track.rotations.push_back({t, {0.0f, 0.0f, 0.0f, 1.0f}});
    }
    clip.rawAnimation->tracks.push_back(track);
    clip.morphTracks = std::make_unique<Animation::MorphTracks>();
    clip.morphTracks->duration = 1.0f;
    clip.morphTracks->tracks[3].keyframes = {{0.0f, 0.25f}, {1.0f, 0.25f}};
    return clip;
}

// A one-joint skeleton whose rest pose is the given translation with identity rotation.
Animation::SkeletonData OneJointAt(Keyframe::Float3 translation) {
    Animation::SkeletonData skeleton;
    skeleton.skeleton = FlatSkeleton(1);
    Keyframe::Transform rest;
    rest.translation = translation;
    skeleton.restPose.push_back(rest);
    return skeleton;
}

// Compared exactly, so the function must return these very floats. The levels sampled above 3
// share one tolerance, the largest of the table.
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
    // Holds only the address: the clip still owns the animation, and the test wants that same
    // object back.
    const Keyframe::RawAnimation* before = clip.rawAnimation.get();
    EXPECT_EQ(Animation::ReduceKeyframes(clip, *FlatSkeleton(1), 0), ReductionResult::Unchanged);
    EXPECT_EQ(clip.rawAnimation.get(), before);
    EXPECT_EQ(clip.rawAnimation->tracks[0].translations.size(), 3u);
}

// The morph track's weights reach the clip's end at 1 s, so no joint list needs to.
TEST(ReduceKeyframes, ConstantListsShrinkToTheirFirstKeyAndMorphTracksStay) {
    for (int level : {1, 2, 3, 4, 255}) {
        auto clip = ConstantClip({1.0f, 2.0f, 3.0f});
        // The last argument says how far the clip's other tracks reach. Without it the rotation
        // list, the first to reach 1 s, would keep its end key and hold two keys instead of one.
        ASSERT_EQ(Animation::ReduceKeyframes(clip, *FlatSkeleton(1), static_cast<Animation::OptimizationLevel>(level),
                                             clip.morphTracks->duration),
                  ReductionResult::Reduced);
        const Keyframe::JointTrack& track = clip.rawAnimation->tracks[0];
        ASSERT_EQ(track.translations.size(), 1u) << level;
        EXPECT_EQ(track.translations[0].time, 0.0f);
        EXPECT_EQ(track.rotations.size(), 1u) << level;
        // The duration stays at 1 s although the joint's remaining keys all sit at 0.
        EXPECT_EQ(clip.rawAnimation->duration, 1.0f);
        ASSERT_EQ(clip.morphTracks->tracks[3].keyframes.size(), 2u);
        EXPECT_EQ(clip.morphTracks->tracks[3].keyframes[1].value, 0.25f);
    }
}

TEST(ReduceKeyframes, RefusalKeepsTheClip) {
    struct Case {
        const char* what;
        // Replaces the time of the middle rotation key, between those at 0 and 1 s: -0.5 gives 0,
        // -0.5, 1. The last case puts back the original 0.5, so its times are in order and only
        // the joint count can cause the refusal.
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
            // Only the rotations are disturbed; the translations stay in order, so a check of that
            // list alone would not refuse the clip.
            clip.rawAnimation->tracks[0].rotations[1].time = c.secondTime;
            const Keyframe::RawAnimation* before = clip.rawAnimation.get();
            EXPECT_EQ(Animation::ReduceKeyframes(clip, *FlatSkeleton(c.skeletonJoints), level),
                      ReductionResult::Refused)
                << c.what << " at level " << int{level};
            // The address shows that the animation was not replaced, the key count below that it
            // was not trimmed in place.
            EXPECT_EQ(clip.rawAnimation.get(), before) << c.what;
            EXPECT_EQ(clip.rawAnimation->tracks[0].rotations.size(), 3u) << c.what;
        }
    }
}

// Keys at `times`, all holding the same translation and rotation.
Keyframe::JointTrack HeldTrack(const std::vector<float>& times, Keyframe::Float3 translation,
                               Keyframe::Quaternion rotation = {0.0f, 0.0f, 0.0f, 1.0f}) {
    Keyframe::JointTrack track;
    for (float t : times) {
        track.translations.push_back({t, translation});
        track.rotations.push_back({t, rotation});
    }
    return track;
}

// A joint the clip does not animate, as import fills it: one key of each kind at 0.0001 s.
Keyframe::JointTrack FillerTrack() { return HeldTrack({0.0001f}, {0.0f, 1.0f, 0.0f}); }

// Compares bytes, which is stricter than comparing values: 0.0 and -0.0 differ here. A key type
// with padding would have its padding compared as well, so this suits keys made of floats alone.
template <class Key>
bool SameKeys(const std::vector<Key>& a, const std::vector<Key>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Key)) == 0;
}

// The list must not be empty, and its times must ascend for the last key to be the latest.
template <class Key>
float End(const std::vector<Key>& keys) {
    return keys.back().time;
}

// The latest rotation or translation key of all joints, or 0 for a clip without tracks. Each track
// needs at least one key of both kinds, since End reads the last one.
float ClipEnd(const Keyframe::RawAnimation& clip) {
    float end = 0.0f;
    for (const Keyframe::JointTrack& track : clip.tracks) {
        end = std::max({end, End(track.rotations), End(track.translations)});
    }
    return end;
}

enum class Kind { None, Rotations, Translations };

// The list that keeps the input's end key; kind None when no list does.
struct KeptList {
    std::size_t joint = 0;
    Kind kind = Kind::None;
};

// Clips whose every list holds still at the end, so the optimiser alone drops every end key.
struct HeldEndCase {
    const char* what;
    std::vector<Keyframe::JointTrack> tracks;
    KeptList kept;  // the first list, in written order, with a key at the clip's end
};

// Each case puts the kept list somewhere else, in the order joint by joint, rotations before
// translations. In "pose" joint 0's rotations already reach the end. In "move then hold" joint 0
// stops at 0.0001 s and joint 1's rotations at 0.5 s, so joint 1's translations at 1 s come first.
// In "T-pose" joint 0 again stops early, and joint 1's rotations are the first at 0.0333 s.
std::vector<HeldEndCase> HeldEndCases() {
    // Joint 1 turns about z until 0.5 s; its translation holds on to 1 s.
    Keyframe::JointTrack turnThenHold = HeldTrack({0.0f, 0.5f, 1.0f}, {0.0f, 0.2f, 0.0f});
    // A quaternion holds the sine and cosine of half the angle, so these keys turn by 0.25 rad at
    // 0.25 s and 0.5 rad at 0.5 s, a steady 1 rad/s.
    turnThenHold.rotations = {{0.0f, {0.0f, 0.0f, 0.0f, 1.0f}},
                              {0.25f, {0.0f, 0.0f, std::sin(0.125f), std::cos(0.125f)}},
                              {0.5f, {0.0f, 0.0f, std::sin(0.25f), std::cos(0.25f)}}};
    const std::vector<float> poseTimes = {0.0f, 0.0417f, 0.0833f, 0.125f, 0.1667f};
    return {
        {"pose", {HeldTrack(poseTimes, {1.0f, 2.0f, 3.0f}), HeldTrack(poseTimes, {0.0f, 0.5f, 0.0f})},
         {0, Kind::Rotations}},
        {"move then hold", {FillerTrack(), turnThenHold, HeldTrack({0.0f, 0.75f}, {0.0f, 0.3f, 0.0f})},
         {1, Kind::Translations}},
        {"T-pose", {FillerTrack(), HeldTrack({0.0f, 0.0333f}, {0.0f, 1.0f, 0.0f}),
                    HeldTrack({0.0f, 0.0333f}, {0.0f, 1.5f, 0.0f})},
         {1, Kind::Rotations}},
    };
}

Animation::ClipData ClipOf(const std::vector<Keyframe::JointTrack>& tracks) {
    Animation::ClipData clip;
    clip.rawAnimation = std::make_unique<Keyframe::RawAnimation>();
    clip.rawAnimation->tracks = tracks;
    // Set after the tracks, from which it is computed, so the clip ends exactly on a key. No morph
    // tracks are added: the joints alone decide the length.
    clip.rawAnimation->duration = ClipEnd(*clip.rawAnimation);
    return clip;
}

// Rest translation (0.5, 0.5, 0.5), identity rotation, for every joint.
Animation::SkeletonData FlatRestSkeleton(std::size_t joints) {
    Animation::SkeletonData skeleton;
    skeleton.skeleton = FlatSkeleton(static_cast<int>(joints));
    Keyframe::Transform rest;
    // None of the translations in HeldEndCases equals this one, so every joint still has a nonzero
    // delta once its clip is made additive.
    rest.translation = {0.5f, 0.5f, 0.5f};
    skeleton.restPose.assign(joints, rest);
    return skeleton;
}

// The reference for the comparisons: the optimiser alone, with the tolerance of the level and the
// reduction's distance, and without any care for the clip's end.
Keyframe::RawAnimation Optimized(const Keyframe::RawAnimation& input, const Keyframe::Skeleton& skeleton,
                                 Animation::OptimizationLevel level) {
    const Keyframe::AnimationOptimizer optimizer(
        {.tolerance = Animation::ReductionTolerance(level), .distance = Animation::kReductionDistance});
    Keyframe::RawAnimation output;
    EXPECT_TRUE(optimizer(input, skeleton, &output));
    return output;
}

// Every list is the optimiser's, but for the kept one, which is the optimiser's plus the input's end key.
void ExpectOptimizerListsAndKeptEnd(const Keyframe::RawAnimation& input, const Keyframe::RawAnimation& optimized,
                                    const Keyframe::RawAnimation& reduced, KeptList kept,
                                    const std::string& what) {
    // The loop indexes all three animations by the input's joints, so a differing count must stop
    // here. The assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(reduced.tracks.size(), input.tracks.size()) << what;
    EXPECT_EQ(reduced.duration, input.duration) << what;
    for (std::size_t j = 0; j < input.tracks.size(); ++j) {
        // Copies, so that the end key can be added to the expectation without changing the
        // optimiser's result.
        auto rotations = optimized.tracks[j].rotations;
        auto translations = optimized.tracks[j].translations;
        if (kept.kind == Kind::Rotations && kept.joint == j) {
            // Added without looking at what the optimiser kept: had it kept the end key itself,
            // the expectation would hold that key twice.
            rotations.push_back(input.tracks[j].rotations.back());
        }
        if (kept.kind == Kind::Translations && kept.joint == j) {
            translations.push_back(input.tracks[j].translations.back());
        }
        EXPECT_TRUE(SameKeys(reduced.tracks[j].rotations, rotations)) << what << ", joint " << j << " rotations";
        EXPECT_TRUE(SameKeys(reduced.tracks[j].translations, translations)) << what << ", joint " << j << " translations";
    }
}

// Every case runs both as it is and as deltas, at each level, because additive clips must keep
// their length too.
TEST(ReduceKeyframes, AClipHeldAtItsEndKeepsItsLengthOnItsFirstListThatReachedIt) {
    for (const HeldEndCase& c : HeldEndCases()) {
        for (const bool additive : {false, true}) {
            for (const int level : {1, 2, 3, 4, 255}) {
                const std::string what = std::string(c.what) + (additive ? ", additive" : "") + ", level " +
                                         std::to_string(level);
                auto clip = ClipOf(c.tracks);
                const Animation::SkeletonData skeleton = FlatRestSkeleton(c.tracks.size());
                if (additive) {
                    ASSERT_TRUE(Animation::MakeAdditive(clip, skeleton)) << what;
                }
                // Copied after the conversion to additive and before the reduction, so the
                // optimiser's reference run starts from the same keys the reduction gets.
                const Keyframe::RawAnimation input = *clip.rawAnimation;
                const auto lvl = static_cast<Animation::OptimizationLevel>(level);
                const Keyframe::RawAnimation optimized = Optimized(input, *skeleton.skeleton, lvl);
                // Guards the premise of the test: the optimiser must shorten the clip, or there
                // would be no lost end for the reduction to restore.
                ASSERT_LT(ClipEnd(optimized), ClipEnd(input)) << what << ": the optimiser alone keeps the end";

                ASSERT_EQ(Animation::ReduceKeyframes(clip, *skeleton.skeleton, lvl), ReductionResult::Reduced);
                EXPECT_EQ(ClipEnd(*clip.rawAnimation), ClipEnd(input)) << what;
                ExpectOptimizerListsAndKeptEnd(input, optimized, *clip.rawAnimation, c.kept, what);
            }
        }
    }
}

// Varies where the clip's other tracks end. Once they reach the joints' end, no joint list has to
// hold the length, and the result is the optimiser's alone.
TEST(ReduceKeyframes, OtherTracksReachingTheEndLeaveTheReductionAsItIs) {
    for (const HeldEndCase& c : HeldEndCases()) {
        const float end = ClipEnd(*ClipOf(c.tracks).rawAnimation);
        struct Other {
            float end;
            bool keepsJointEnd;
        };
        // Exactly at the end and well past it free the joints from keeping a key; the largest
        // float below the end does not. For "T-pose" that means 0.0333, 0.0666 and a hair under
        // 0.0333, so the comparison may allow no slack.
        for (const Other other : {Other{end, false}, Other{2.0f * end, false},
                                  Other{std::nextafter(end, 0.0f), true}}) {
            // Built anew for each value, since the reduction changes the clip it is given.
            auto clip = ClipOf(c.tracks);
            const Keyframe::RawAnimation input = *clip.rawAnimation;
            const auto skeleton = FlatSkeleton(static_cast<int>(c.tracks.size()));
            ASSERT_EQ(Animation::ReduceKeyframes(clip, *skeleton, 4, other.end), ReductionResult::Reduced);
            // A default KeptList has kind None, which makes the helper expect the optimiser's
            // lists with nothing added.
            const KeptList kept = other.keepsJointEnd ? c.kept : KeptList{};
            ExpectOptimizerListsAndKeptEnd(input, Optimized(input, *skeleton, 4), *clip.rawAnimation, kept,
                                           std::string(c.what) + ", other tracks end at " + std::to_string(other.end));
        }
    }
}

TEST(ReduceKeyframes, AClipThatMovesAtItsEndIsTheOptimizersAlone) {
    // Joint 0 holds still and is dropped to its first key; joint 1 still moves at 1 s.
    Keyframe::JointTrack moving = HeldTrack({0.0f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.0f});
    // The joint moves by 0.25 between 0.5 and 1 s, far beyond level 4's tolerance of 1e-5, so the
    // optimiser keeps this key and the clip's length with it.
    moving.translations.back().value = {0.0f, 0.25f, 0.0f};
    auto clip = ClipOf({HeldTrack({0.0f, 0.5f, 1.0f}, {1.0f, 0.0f, 0.0f}), moving});
    const Keyframe::RawAnimation input = *clip.rawAnimation;
    const auto skeleton = FlatSkeleton(2);
    ASSERT_EQ(Animation::ReduceKeyframes(clip, *skeleton, 4), ReductionResult::Reduced);
    ExpectOptimizerListsAndKeptEnd(input, Optimized(input, *skeleton, 4), *clip.rawAnimation, KeptList{}, "moving end");
    // Joint 0 also had keys at 1 s and comes first, yet it gets no end key, because joint 1
    // already reaches the end.
    EXPECT_EQ(clip.rawAnimation->tracks[0].translations.size(), 1u);
}

TEST(MakeAdditive, KeysAtTheRestPoseBecomeZeroDeltas) {
    auto clip = ConstantClip({1.0f, 2.0f, 3.0f});
    // The rest translation equals the clip's constant one, so each delta is exactly zero.
    const Animation::SkeletonData skeleton = OneJointAt({1.0f, 2.0f, 3.0f});
    ASSERT_TRUE(Animation::MakeAdditive(clip, skeleton));
    for (const Keyframe::TranslationKey& key : clip.rawAnimation->tracks[0].translations) {
        EXPECT_EQ(key.value, (Keyframe::Float3{0.0f, 0.0f, 0.0f}));
    }
    // The conversion changes values, not times, and an identity rotation over an identity rest
    // stays identity.
    EXPECT_EQ(clip.rawAnimation->tracks[0].rotations[2].time, 1.0f);
    EXPECT_EQ(clip.rawAnimation->tracks[0].rotations[2].value, (Keyframe::Quaternion{0.0f, 0.0f, 0.0f, 1.0f}));
}

TEST(MakeAdditive, ReductionThenSeesTheDeltas) {
    auto clip = ConstantClip({1.0f, 2.0f, 3.0f});
    const Animation::SkeletonData skeleton = OneJointAt({0.5f, 0.5f, 0.5f});
    ASSERT_TRUE(Animation::MakeAdditive(clip, skeleton));
    ASSERT_EQ(Animation::ReduceKeyframes(clip, *skeleton.skeleton, 4), ReductionResult::Reduced);
    // No end of other tracks is passed here, so one list must keep its key at 1 s. That is the
    // rotations, which come first, and the translations still shrink to one key.
    ASSERT_EQ(clip.rawAnimation->tracks[0].translations.size(), 1u);
    // The delta is the key minus the rest: 1 - 0.5, 2 - 0.5 and 3 - 0.5. These floats are exact,
    // so comparing for equality works.
    EXPECT_EQ(clip.rawAnimation->tracks[0].translations[0].value, (Keyframe::Float3{0.5f, 1.5f, 2.5f}));
}

TEST(MakeAdditive, RefusalLeavesTheClipUnchanged) {
    Animation::SkeletonData skeleton;
    skeleton.skeleton = FlatSkeleton(1);
    skeleton.restPose.resize(1);

    auto repeated = ConstantClip({1.0f, 2.0f, 3.0f});
    // Makes the times 0, 0.5, 0.5: a repeat at the end of the list, where the count of tracks and
    // rest transforms still agrees.
    repeated.rawAnimation->tracks[0].rotations[2].time = 0.5f;
    const Keyframe::RawAnimation* before = repeated.rawAnimation.get();
    EXPECT_FALSE(Animation::MakeAdditive(repeated, skeleton));
    EXPECT_EQ(repeated.rawAnimation.get(), before);

    auto twoTracks = ConstantClip({1.0f, 2.0f, 3.0f});
    // The second track is a copy of a valid one, so only the count, two tracks against one rest
    // transform, can cause the refusal.
    twoTracks.rawAnimation->tracks.push_back(twoTracks.rawAnimation->tracks[0]);
    EXPECT_FALSE(Animation::MakeAdditive(twoTracks, skeleton)) << "more tracks than rest transforms";
}

}  // namespace
