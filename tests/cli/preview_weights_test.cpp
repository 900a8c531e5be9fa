#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "preview_fixtures.h"
#include "support/temp_files.h"

namespace {

using fixture::Container;
using Gltf::AnimationPath;
using preview_test::ChannelKeys;
using preview_test::RunPreview;

// The clip drives [a, d, b] at keys 0 and 1: a 0.1 → 0.4, d 0.2 → 0.5, b 0.3 → 0.6.
TEST(PreviewWeights, TheHolderWeightsGoOntoEveryMeshNodeInItsOwnTargetOrder) {
    fixture::TempDir dir;
    const std::string model = preview_test::Model().WriteFile(dir.File("model.glb"), Container::Glb).string();
    const std::string clip = preview_test::Clip().WriteFile(dir.File("walk.glb"), Container::Glb).string();
    const auto preview = RunPreview({model, clip}, dir.File("walk.preview.glb"));
    ASSERT_EQ(preview.exitCode, 0) << preview.err;

    // The mesh's order is [b, a, c]; c, which the clip does not drive, keeps the mesh's rest weight.
    const float c = preview_test::kRestWeightOfC;
    for (const std::size_t node : {preview_test::kFace, preview_test::kMask}) {
        const auto weights = ChannelKeys(*preview.loaded, node, AnimationPath::Weights);
        ASSERT_TRUE(weights) << "node " << node;
        EXPECT_EQ(weights->times, (std::vector<float>{0.0f, 1.0f}));
        EXPECT_EQ(weights->values, (std::vector<float>{0.3f, 0.1f, c, 0.6f, 0.4f, c})) << "node " << node;
    }
    EXPECT_NE(preview.out.find("Face lacks 1 target of the clip: d"), std::string::npos) << preview.out;
    EXPECT_NE(preview.out.find("Mask lacks 1 target of the clip: d"), std::string::npos) << preview.out;
}

// Two weights channels of different key times: a node whose targets come from both takes the union of
// their times, each channel interpolated at the other's times.
TEST(PreviewWeights, TargetsFromSeveralChannelsShareTheUnionOfTheirKeyTimes) {
    fixture::TempDir dir;
    fixture::GltfBuilder clip;
    clip.AddMesh("brows", {"a"});
    clip.AddMesh("mouth", {"b", "a"});
    clip.AddNode({.name = "Brows", .mesh = 0});
    clip.AddNode({.name = "Mouth", .mesh = 1});
    const std::size_t animation = clip.AddAnimation();
    clip.AddChannel(animation, 0, "weights", {0.0f, 1.0f}, {0.0f, 1.0f});
    // Its "a" is the second channel's, so the first keeps it.
    clip.AddChannel(animation, 1, "weights", {0.5f, 2.0f}, {0.2f, 0.9f, 0.8f, 0.9f});
    const std::string model = preview_test::Model().WriteFile(dir.File("model.glb"), Container::Glb).string();
    const std::string clipFile = clip.WriteFile(dir.File("face.gltf"), Container::Json).string();
    const auto preview = RunPreview({model, clipFile}, dir.File("face.preview.glb"));
    ASSERT_EQ(preview.exitCode, 0) << preview.err;

    const auto weights = ChannelKeys(*preview.loaded, preview_test::kFace, AnimationPath::Weights);
    ASSERT_TRUE(weights);
    EXPECT_EQ(weights->times, (std::vector<float>{0.0f, 0.5f, 1.0f, 2.0f}));
    const float c = preview_test::kRestWeightOfC;
    const float bAtOne = 0.2f + (0.8f - 0.2f) * (1.0f - 0.5f) / (2.0f - 0.5f);
    EXPECT_THAT(weights->values, ::testing::Pointwise(::testing::FloatNear(1e-6f),
                                                      {0.2f, 0.0f, c, 0.2f, 0.5f, c, bAtOne, 1.0f, c, 0.8f, 1.0f, c}));
}

}  // namespace
