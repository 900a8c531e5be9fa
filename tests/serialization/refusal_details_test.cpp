// The details import gives with a refusal, for the reason the command prints: the parser's fault
// through the loader, the keys' bytes against the budget, the joints that several named nodes feed.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import_fixtures.h"
#include "serialization/import/gltf_import.h"
#include "serialization/import/merged_joints.h"
#include "support/bytes.h"

namespace {

using Serialization::GLTFImport;

TEST(RefusalDetails, TheLoaderPassesOnWhatTheParserFoundWrong) {
    Serialization::LoadError error = Serialization::LoadError::None;
    std::string fault;
    EXPECT_FALSE(GLTFImport::LoadGLTFFromMemory(fixture::AsBytes(R"({"asset":{"version":"1.0"}})"), {}, &error, nullptr,
                                                &fault));
    EXPECT_EQ(error, Serialization::LoadError::NotGltf);
    EXPECT_EQ(fault, "glTF 1.0 is not supported (only 2.0)");

    // The same through gzip, and nothing for a file that loads.
    fault.clear();
    EXPECT_FALSE(GLTFImport::LoadGLTFFromMemory(fixture::GzipBytes(fixture::AsBytes("{\"asset\":}")), {}, &error, nullptr,
                                                &fault));
    EXPECT_EQ(fault, "a JSON syntax error at line 1 column 10 (invalid value)");
    fault.clear();
    EXPECT_TRUE(GLTFImport::LoadGLTFFromMemory(fixture::AsBytes(R"({"asset":{"version":"2.0"}})"), {}, &error, nullptr,
                                               &fault));
    EXPECT_TRUE(fault.empty());
}

// `channels` translation channels on Hips share one accessor of `keys` keys, the last at `seconds`.
fixture::GltfBuilder Repeated(std::size_t keys, std::size_t channels, float seconds, const char* interpolation) {
    std::vector<float> times;
    std::vector<float> values;
    for (std::size_t i = 0; i < keys; ++i) {
        times.push_back(seconds * static_cast<float>(i) / static_cast<float>(keys - 1));
        const std::size_t rows = std::string(interpolation) == "CUBICSPLINE" ? 3 : 1;
        for (std::size_t row = 0; row < rows; ++row) {
            values.insert(values.end(), {static_cast<float>(i % 2) * 100.0f, 0.0f, 0.0f});
        }
    }
    fixture::GltfBuilder clip;
    clip.AddNode({.name = "Hips"});
    clip.AddChannel(clip.AddAnimation(), 0, "translation", times, values, interpolation);
    clip.RepeatFirstChannel(0, channels);
    return clip;
}

TEST(RefusalDetails, TheKeyBudgetRefusalCountsEveryChannelsKeys) {
    const auto skeleton = import_test::FlatSkeleton({"Hips"});
    constexpr std::size_t kKeys = 10'000;
    constexpr std::size_t kChannels = 300;
    const auto loaded = import_test::Load(Repeated(kKeys, kChannels, 900.0f, "LINEAR"), fixture::Container::Glb);
    ASSERT_TRUE(loaded);
    const std::size_t available = loaded->budget.Limit() - loaded->budget.Used();
    Serialization::ImportRefusal refusal;
    EXPECT_FALSE(GLTFImport::CreateRawAnimation(*loaded, loaded->asset.animations[0], *skeleton, &refusal));
    ASSERT_EQ(refusal.error, Serialization::ImportError::TooManyKeys);
    EXPECT_EQ(refusal.keyBudget.keyBytes, kKeys * kChannels * sizeof(Keyframe::TranslationKey));
    EXPECT_FALSE(refusal.keyBudget.atLeast);
    EXPECT_EQ(refusal.keyBudget.allowedBytes, available);
    EXPECT_EQ(refusal.keyBudget.lastKeyTime, 900.0f);

    // Splines are counted no further than the budget: what they ask for is a lower bound.
    const auto splines = import_test::Load(Repeated(kKeys, kChannels, 2.0f, "CUBICSPLINE"), fixture::Container::Glb);
    ASSERT_TRUE(splines);
    EXPECT_FALSE(GLTFImport::CreateRawAnimation(*splines, splines->asset.animations[0], *skeleton, &refusal));
    ASSERT_EQ(refusal.error, Serialization::ImportError::TooManyKeys);
    EXPECT_TRUE(refusal.keyBudget.atLeast);
    EXPECT_GT(refusal.keyBudget.keyBytes, refusal.keyBudget.allowedBytes);
    EXPECT_EQ(refusal.keyBudget.lastKeyTime, 2.0f);
}

TEST(RefusalDetails, MergedJointsAreThoseSeveralAnimatedNodesFeed) {
    fixture::GltfBuilder clip;
    clip.AddAnimation();
    // Arm: three nodes, two of them animated (one in two paths); Leg: one node twice; Hips: not animated.
    const std::vector<std::pair<const char*, std::vector<const char*>>> nodes = {
        {"Arm", {"rotation", "translation"}}, {"Arm", {"rotation"}}, {"Arm", {}}, {"Leg", {"rotation", "rotation"}},
        {"Hips", {}}, {"", {"rotation"}}, {"", {"scale"}},
    };
    for (const auto& [name, paths] : nodes) {
        const std::size_t node = clip.AddNode({.name = name});
        for (const char* path : paths) {
            clip.AddChannel(0, node, path, {0.0f, 1.0f},
                            std::string(path) == "rotation" ? std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1}
                                                            : std::vector<float>{0, 0, 0, 1, 1, 1});
        }
    }
    const auto loaded = import_test::Load(clip);
    ASSERT_TRUE(loaded);
    const auto skeleton = import_test::FlatSkeleton({"Hips", "Leg", "Arm", ""});
    const std::vector<Serialization::MergedJoint> merged =
        Serialization::MergedJoints(*loaded, loaded->asset.animations[0], *skeleton);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].joint, 2u);
    EXPECT_EQ(merged[0].nodes, 2u);
}

}  // namespace
