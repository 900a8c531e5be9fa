/*
 * Runs the preview command on a small model and clip, then reads the keys back from the written
 * file to check which node each channel lands on and what values it holds. The fixture writes both
 * inputs to a temporary folder, and each test passes them through RunPreview and looks up channels
 * with ChannelKeys. The exit code has to be asserted before `loaded` is dereferenced, because it
 * is filled only after a successful run. The additive tests check composition twice, once against
 * a separately written quaternion product and once by a round trip through the command's own
 * additive output.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "cli_fixtures.h"
#include "preview_fixtures.h"
#include "run_command.h"
#include "support/temp_files.h"

namespace {

using fixture::Container;
using Gltf::AnimationPath;
using preview_test::ChannelKeys;
using preview_test::RunPreview;

class PreviewChannelsTest : public ::testing::Test {
protected:
    // Declared first because the initialisers below write into it; members are built in
    // declaration order and destroyed in reverse.
    fixture::TempDir dir;
    std::string model = preview_test::Model().WriteFile(dir.File("model.glb"), Container::Glb).string();
    std::string clip = preview_test::Clip().WriteFile(dir.File("walk.glb"), Container::Glb).string();
    // This is the name the command picks by itself for walk.glb, so tests that pass no -o still
    // find their output here.
    std::filesystem::path output = dir.File("walk.preview.glb");
};

// Hamilton product a × b, written out independently of the library's.
std::array<float, 4> Product(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    // Components are stored x, y, z, w, so index 3 is the scalar part. The product is not
    // commutative: a × b applies b first and then a.
    return {
        a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] + a[1] * b[3] + a[2] * b[0] - a[0] * b[2],
        a[3] * b[2] + a[2] * b[3] + a[0] * b[1] - a[1] * b[0], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

TEST_F(PreviewChannelsTest, ChannelsReachTheFirstNodeOfEachJointNameAndFillersAreLeftOut) {
    const auto preview = RunPreview({model, clip}, output);
    ASSERT_EQ(preview.exitCode, 0) << preview.err;
    const auto& file = *preview.loaded;

    const auto hips = ChannelKeys(file, preview_test::kHips, AnimationPath::Translation);
    ASSERT_TRUE(hips);
    EXPECT_EQ(hips->times, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(hips->values, (std::vector<float>{0, 1, 0, 0.5f, 1.1f, 0}));
    EXPECT_TRUE(ChannelKeys(file, preview_test::kHips, AnimationPath::Rotation));
    // Spine by its "original_name" extras; its filler translation is not written.
    const auto spine = ChannelKeys(file, preview_test::kSpine, AnimationPath::Rotation);
    ASSERT_TRUE(spine);
    EXPECT_EQ(spine->times.size(), 3u);
    EXPECT_FALSE(ChannelKeys(file, preview_test::kSpine, AnimationPath::Translation));
    // Hips and Spine each occur twice in the model, and the later node of each name must stay
    // still.
    for (const std::size_t later : {preview_test::kSecondHips, preview_test::kSecondSpine}) {
        for (const AnimationPath path : {AnimationPath::Translation, AnimationPath::Rotation}) {
            EXPECT_FALSE(ChannelKeys(file, later, path)) << "node " << later;
        }
    }
    const auto& animations = preview.json["animations"];
    // The clip's animation comes first and takes its name from the file walk.glb, although inside
    // the clip it is called "Animation"; the model's own follows.
    ASSERT_EQ(animations.Size(), 2u);
    EXPECT_STREQ(animations[0]["name"].GetString(), "walk");
    EXPECT_STREQ(animations[1]["name"].GetString(), "Idle");
    // The clip has seven channels. The filler and Tail's drop out, which leaves five, and the
    // weights channel is written once for Face and once for Mask, which makes six.
    EXPECT_EQ(animations[0]["channels"].Size(), 6u);  // Hips (2), Spine, Head, two weights

    EXPECT_NE(preview.out.find("left out: 1 filler channel"), std::string::npos) << preview.out;
    EXPECT_NE(preview.out.find("joints the model lacks (1, not written): Tail"), std::string::npos) << preview.out;
}

TEST_F(PreviewChannelsTest, AnAnimatedMatrixNodeGetsTheTransformItsMatrixHolds) {
    const auto preview = RunPreview({model, clip}, output);
    ASSERT_EQ(preview.exitCode, 0) << preview.err;
    ASSERT_TRUE(ChannelKeys(*preview.loaded, preview_test::kHead, AnimationPath::Rotation));
    // glTF does not allow an animated node to keep a matrix, so Head's has to be split into
    // separate members. Its translation of 0.3 in y and an identity rotation, w = 1, should come
    // out.
    const auto& head = preview.json["nodes"][preview_test::kHead];
    EXPECT_FALSE(head.HasMember("matrix"));
    ASSERT_TRUE(head.HasMember("translation"));
    EXPECT_FLOAT_EQ(head["translation"][1].GetFloat(), 0.3f);
    EXPECT_FLOAT_EQ(head["rotation"][3].GetFloat(), 1.0f);
    // An unanimated node keeps its members as written.
    EXPECT_TRUE(preview.json["nodes"][preview_test::kSecondHips] ==
                preview_test::Model().Json()["nodes"][preview_test::kSecondHips]);
}

// Deltas against the rest pose compose as translation rest + delta and rotation rest × delta.
TEST_F(PreviewChannelsTest, AdditiveDeltasComposeOntoTheModelsRestPose) {
    constexpr float kDeltaTurn = 0.6f;
    fixture::GltfBuilder deltas;
    deltas.AddNode({.name = "Hips"});
    const std::size_t animation = deltas.AddAnimation();
    // The first key is a zero delta and must give the rest translation (0, 1, 0); the second gives
    // (0 + 0.5, 1 + 0, 0 - 0.25) = (0.5, 1, -0.25).
    deltas.AddChannel(animation, 0, "translation", {0.0f, 1.0f}, {0, 0, 0, 0.5f, 0, -0.25f});
    const std::array<float, 4> turn = preview_test::TurnAboutX(kDeltaTurn);
    deltas.AddChannel(animation, 0, "rotation", {0.0f, 1.0f}, {0, 0, 0, 1, turn[0], turn[1], turn[2], turn[3]});
    const std::string additive = deltas.WriteFile(dir.File("additive.glb"), Container::Glb).string();

    // The default name would follow additive.glb, so -o is needed to put the file where RunPreview
    // reads it.
    const auto preview = RunPreview({"--additive", "-o", output.string(), model, additive}, output);
    ASSERT_EQ(preview.exitCode, 0) << preview.err;
    const auto translation = ChannelKeys(*preview.loaded, preview_test::kHips, AnimationPath::Translation);
    ASSERT_TRUE(translation);
    EXPECT_EQ(translation->values, (std::vector<float>{0, 1, 0, 0.5f, 1, -0.25f}));
    const auto rotation = ChannelKeys(*preview.loaded, preview_test::kHips, AnimationPath::Rotation);
    ASSERT_TRUE(rotation);
    const std::array<float, 4> rest = preview_test::TurnAboutZ(preview_test::kHipsRestTurn);
    // With half angles 0.1 and 0.3, y is sin 0.1 × sin 0.3, about 0.0295; swapping the factors
    // gives about -0.0295.
    const std::array<float, 4> posed = Product(rest, turn);
    // The other order would turn y the other way.
    ASSERT_GT(posed[1], 1e-3f);
    // Values 0 to 3 are the first key, whose identity delta leaves the rest rotation; values 4 to
    // 7 are the second.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(rotation->values[i], rest[i]);
        EXPECT_FLOAT_EQ(rotation->values[4 + i], posed[i]) << "component " << i;
    }
}

// The library makes the deltas against the model as its skeleton; composed again they give the clip.
TEST_F(PreviewChannelsTest, AnAdditiveOutputOfTheLibraryPreviewsAsTheClipItCameFrom) {
    const std::string optimised = dir.File("walk-additive.glb.gz").string();
    // The model is the skeleton here and the preview's model below, so the rest pose taken out is
    // the same one that is put back.
    const auto made = cli_test::RunClipwright({"-l", "0", "--additive", "-s", model, "-o", optimised, clip});
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
    const auto preview = RunPreview({"--additive", "-o", output.string(), model, optimised}, output);
    ASSERT_EQ(preview.exitCode, 0) << preview.err;

    const auto original = cli_test::Load(clip);
    ASSERT_NE(original, nullptr);
    // The same joint has different indices in the two files: Hips is node 0 in the clip and node 1
    // in the model. Tail is left out because the model has no such joint.
    const struct {
        std::size_t clipNode;
        std::size_t modelNode;
        AnimationPath path;
    } kChannels[] = {{0, preview_test::kHips, AnimationPath::Translation},
                     {0, preview_test::kHips, AnimationPath::Rotation},
                     {1, preview_test::kSpine, AnimationPath::Rotation},
                     {3, preview_test::kHead, AnimationPath::Rotation}};
    for (const auto& channel : kChannels) {
        const auto expected = ChannelKeys(*original, channel.clipNode, channel.path);
        const auto posed = ChannelKeys(*preview.loaded, channel.modelNode, channel.path);
        ASSERT_TRUE(expected && posed) << "node " << channel.modelNode;
        EXPECT_EQ(posed->times, expected->times);
        // Asserted, not just expected, because the loop indexes both vectors by the size of one.
        ASSERT_EQ(posed->values.size(), expected->values.size());
        for (std::size_t i = 0; i < posed->values.size(); ++i) {
            // Taking the delta and composing it again both round in float, so values get a small
            // tolerance while times must match exactly.
            EXPECT_NEAR(posed->values[i], expected->values[i], 1e-6f) << "node " << channel.modelNode << ", " << i;
        }
    }
    EXPECT_FALSE(ChannelKeys(*preview.loaded, preview_test::kSpine, AnimationPath::Translation));
}

}  // namespace
