/*
 * Checks how AddMorphWeightChannel turns a clip's morph tracks into a holder node, a mesh and one
 * weights channel, by calling it on an empty builder instead of running a full export. The
 * fixture's Clip starts with all tracks at rest and sets only the ones a test names; MorphExport
 * makes the call in its constructor and reads the times and weights back from the builder's
 * arrays. The call also writes to the clip it is given, so some tests look at the clip again
 * afterwards.
 */
#include <gtest/gtest.h>

#include <limits>

#include "animation/morph_target_names.h"
#include "export/export_support.h"
#include "serialization/export/morph_weight_channel.h"

namespace {

using Serialization::AddMorphWeightChannel;
using Serialization::AssetBuilder;
using MorphKeys = std::vector<std::pair<float, float>>;  // {ratio, value}

// The weights channel added on its own to an asset without joints.
struct MorphExport {
    AssetBuilder builder;
    std::vector<std::string> names;

    // Takes the clip by mutable reference because the call writes key times back into it.
    explicit MorphExport(Animation::ClipData& clip) {
        Gltf::Animation& animation = builder.asset.animations.emplace_back();
        names = AddMorphWeightChannel(builder, animation, clip);
    }
    const Gltf::Asset& Asset() const { return builder.asset; }
    // The constructor adds exactly one animation, so index 0 exists even when no channel was
    // exported.
    const Gltf::Animation& Animation() const { return builder.asset.animations[0]; }
    // The sampler's key times and weight table.
    std::vector<float> Times() const { return exporttest::AccessorFloats(builder, Animation().samplers.at(0).inputAccessor); }
    // at(0) throws when no sampler was added, so a test must not ask for times or weights of a
    // clip whose tracks are all at rest.
    std::vector<float> Weights() const { return exporttest::AccessorFloats(builder, Animation().samplers.at(0).outputAccessor); }
};

class MorphWeightChannel : public testing::Test {
protected:
    // Tracks not named in `moving` keep their single zero keyframe, and the order of `moving` has
    // no influence on the order of the tracks.
    static Animation::ClipData Clip(const std::vector<std::pair<std::string, MorphKeys>>& moving, float duration = 1.0f) {
        Animation::ClipData clip = exporttest::JointClip({});
        clip.morphTracks = exporttest::RestMorphTracks(duration);
        for (const auto& [name, keys] : moving) {
            exporttest::SetMorphTrack(*clip.morphTracks, name, keys);
        }
        return clip;
    }
    // Looks the slot up by name and throws for an unknown one. The reference points into the clip,
    // so it shows what an export wrote there.
    static const Keyframe::RawFloatTrack& Track(const Animation::ClipData& clip, const std::string& name) {
        return clip.morphTracks->tracks.at(Animation::MorphTargetNames().index.at(name));
    }
};

TEST_F(MorphWeightChannel, ExportsTheTracksThatMoveInTrackOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, MorphKeys>> moving;
        std::vector<std::string> names;  // empty: nothing is exported
    };
    // A track stays out only when it has a single keyframe whose value equals 0. -0 equals 0 and
    // stays out; NaN equals nothing and goes in; two keyframes go in whatever their values.
    const Case cases[] = {
        {"all at rest", {}, {}},
        {"a held expression", {{"Hat", {{0.0f, 0.5f}}}}, {"Hat"}},
        {"track order, not the order they were set",
         {{"eyeUp", {{0.0f, 0.1f}, {1.0f, 0.2f}}}, {"Mask", {{0.0f, 0.3f}}}, {"eyeDown", {{0.0f, 0.4f}, {1.0f, 0.0f}}}},
         {"eyeDown", "eyeUp", "Mask"}},
        {"a single -0 is at rest", {{"jawOpen", {{0.0f, -0.0f}}}}, {}},
        {"a single NaN moves", {{"jawOpen", {{0.0f, nan}}}}, {"jawOpen"}},
        {"two zero keyframes move", {{"jawOpen", {{0.0f, 0.0f}, {1.0f, 0.0f}}}}, {"jawOpen"}},
    };
    for (const Case& c : cases) {
        Animation::ClipData clip = Clip(c.moving);
        const MorphExport out(clip);
        EXPECT_EQ(out.names, c.names) << c.what;
        if (c.names.empty()) {
            EXPECT_TRUE(out.Asset().nodes.empty()) << c.what;
            EXPECT_TRUE(out.Asset().meshes.empty()) << c.what;
            EXPECT_TRUE(out.Asset().accessors.empty()) << c.what;
            EXPECT_TRUE(out.Animation().samplers.empty()) << c.what;
            EXPECT_TRUE(out.Animation().channels.empty()) << c.what;
            continue;
        }
        // One weight per name and key time: the case with three names has two times, so its table
        // holds 6 values.
        EXPECT_EQ(out.Weights().size(), out.Times().size() * c.names.size()) << c.what;
    }
}

TEST_F(MorphWeightChannel, WithoutMorphTracksAddsNothing) {
    // Here the clip has no morph tracks at all, which is a different input from tracks that are
    // all at rest.
    Animation::ClipData clip = exporttest::JointClip({});
    const MorphExport out(clip);
    EXPECT_TRUE(out.names.empty());
    EXPECT_TRUE(out.Asset().nodes.empty());
    EXPECT_TRUE(out.Asset().meshes.empty());
    EXPECT_TRUE(out.Animation().channels.empty());
}

TEST_F(MorphWeightChannel, HolderNodeMeshAndKeyMajorTable) {
    Animation::ClipData clip =
        Clip({{"browLowererL", {{0.5f, 0.5f}}}, {"jawOpen", {{0.0f, 0.1f}, {0.25f, 0.7f}, {1.0f, 0.2f}}}}, 2.0f);
    const MorphExport out(clip);
    EXPECT_EQ(out.names, (std::vector<std::string>{"browLowererL", "jawOpen"}));

    const Gltf::Asset& asset = out.Asset();
    ASSERT_EQ(asset.nodes.size(), 1u);
    EXPECT_EQ(asset.nodes[0].name, "_MorphTarget_");
    EXPECT_EQ(asset.nodes[0].meshIndex, 0u);
    ASSERT_EQ(asset.meshes.size(), 1u);
    EXPECT_EQ(asset.meshes[0].name, "_MorphTarget_");
    ASSERT_EQ(asset.meshes[0].primitives.size(), 1u);
    const Gltf::Primitive& primitive = asset.meshes[0].primitives[0];
    EXPECT_EQ(primitive.attributes, (std::vector<std::pair<std::string, std::size_t>>{{"POSITION", 0}}));

    ASSERT_EQ(out.Animation().samplers.size(), 1u);
    ASSERT_EQ(out.Animation().channels.size(), 1u);
    const Gltf::AnimationChannel& channel = out.Animation().channels[0];
    EXPECT_EQ(channel.nodeIndex, 0u);
    EXPECT_EQ(channel.path, Gltf::AnimationPath::Weights);
    EXPECT_EQ(channel.samplerIndex, 0u);

    // jawOpen is the first track with more than one keyframe: its ratios × duration are the times.
    EXPECT_EQ(out.Times(), (std::vector<float>{0.0f, 0.5f, 2.0f}));
    // One row per time, one column per name. browLowererL has a single key, so its 0.5 fills the
    // first column of all three rows, and its own ratio plays no part.
    EXPECT_EQ(out.Weights(), (std::vector<float>{0.5f, 0.1f, 0.5f, 0.7f, 0.5f, 0.2f}));
    const Gltf::Accessor& input = asset.accessors[out.Animation().samplers[0].inputAccessor];
    EXPECT_EQ(input.min, std::vector<double>{0.0});
    EXPECT_EQ(input.max, std::vector<double>{2.0});
    const Gltf::Accessor& output = asset.accessors[out.Animation().samplers[0].outputAccessor];
    // The weights reach 0.7, but like other value accessors they are written with bounds of 0.
    EXPECT_EQ(output.min, std::vector<double>{0.0});
    EXPECT_EQ(output.max, std::vector<double>{0.0});

    // The times are written back into the chosen track only.
    const auto& jawOpen = Track(clip, "jawOpen").keyframes;
    // 0.25 × 2 = 0.5 and 1 × 2 = 2: after the call the ratio field of this track holds times.
    EXPECT_EQ(jawOpen[1].ratio, 0.5f);
    EXPECT_EQ(jawOpen[2].ratio, 2.0f);
    // Scaling this track as well would have made its ratio 1.
    EXPECT_EQ(Track(clip, "browLowererL").keyframes[0].ratio, 0.5f);
}

TEST_F(MorphWeightChannel, RowsFollowTheChosenTracksKeyframesByIndex) {
    // jawOpen sets the times because it comes first in track order among those with more than one
    // keyframe; lipPress has more keys but comes later.
    Animation::ClipData clip = Clip({
        {"browLowererL", {{0.9f, 0.5f}}},
        {"jawOpen", {{0.0f, 0.1f}, {0.5f, 0.2f}, {1.0f, 0.3f}}},
        {"lipPress", {{0.0f, 1.0f}, {0.1f, 2.0f}, {0.2f, 3.0f}, {0.3f, 4.0f}, {0.4f, 5.0f}}},
        {"Hat", {{0.6f, 7.0f}, {0.7f, 8.0f}}},
    });
    const MorphExport out(clip);
    EXPECT_EQ(out.names, (std::vector<std::string>{"browLowererL", "jawOpen", "lipPress", "Hat"}));
    EXPECT_EQ(out.Times(), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    // Row k takes keyframe k of each track and ignores that track's own ratio, and a track that
    // runs out repeats its last value. Hat has two keys, so 8 appears twice; the fourth and fifth
    // keys of lipPress have no row and are left out.
    EXPECT_EQ(out.Weights(), (std::vector<float>{0.5f, 0.1f, 1.0f, 7.0f,  //
                                                 0.5f, 0.2f, 2.0f, 8.0f,  //
                                                 0.5f, 0.3f, 3.0f, 8.0f}));
    // Writing jawOpen's times into this track would have made it 0.5.
    EXPECT_EQ(Track(clip, "lipPress").keyframes[1].ratio, 0.1f);
}

TEST_F(MorphWeightChannel, HeldExpressionHasOneKey) {
    // No track has more than one keyframe, so the first exported one gives the time: 0.25 × 2 =
    // 0.5. Mask's own 0.75 is not used.
    Animation::ClipData clip = Clip({{"jawOpen", {{0.25f, 0.5f}}}, {"Mask", {{0.75f, 0.25f}}}}, 2.0f);
    const MorphExport out(clip);
    EXPECT_EQ(out.Times(), std::vector<float>{0.5f});
    EXPECT_EQ(out.Weights(), (std::vector<float>{0.5f, 0.25f}));
}

}  // namespace
