// STEP and CUBICSPLINE clips through the command: the optimised output follows the sampler's curve,
// compare evaluates each sampler as it interpolates (so a linear reading of a step shows its real
// error), and inspect reads them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_fixtures.h"
#include "gltf/accessor_reader.h"
#include "run_command.h"
#include "support/temp_files.h"

namespace {

using cli_test::RunClipwright;
using fixture::Container;
using fixture::GltfBuilder;

// Hips steps along x: 0, 1, 2 m at 0, 1, 2 s.
GltfBuilder StepClip(const char* interpolation) {
    GltfBuilder builder;
    builder.AddNode({.name = "Hips"});
    builder.AddAnimation();
    builder.AddChannel(0, 0, "translation", {0, 1, 2}, {0, 0, 0, 1, 0, 0, 2, 0, 0}, interpolation);
    return builder;
}

// Hips follows a spline along x and y over two segments of 0.5 and 2 s; rows are in-tangent, value,
// out-tangent.
GltfBuilder SplineClip() {
    GltfBuilder builder;
    builder.AddNode({.name = "Hips"});
    builder.AddAnimation();
    builder.AddChannel(0, 0, "translation", {0.0f, 0.5f, 2.5f},
                       {0, 0, 0, 0, 0, 0, 2, 1, 0,  //
                        -1, 0, 0, 1, 0.5f, 0, 0, 2, 0,  //
                        0, 0, 0, 3, -1, 0, 0, 0, 0},
                       "CUBICSPLINE");
    return builder;
}

// The keys' values on its curve, for a spline clip read as if it were linear.
GltfBuilder SplineKeysAsLinear() {
    GltfBuilder builder;
    builder.AddNode({.name = "Hips"});
    builder.AddAnimation();
    builder.AddChannel(0, 0, "translation", {0.0f, 0.5f, 2.5f}, {0, 0, 0, 1, 0.5f, 0, 3, -1, 0});
    return builder;
}

class InterpolatedChannelsTest : public ::testing::Test {
protected:
    fixture::TempDir dir;
    std::string skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb).string();

    std::string Write(const GltfBuilder& builder, const char* name) {
        return builder.WriteFile(dir.File(name), Container::Glb).string();
    }

    std::string Optimise(const std::string& clip, const char* level) {
        const std::string output = dir.File(std::string("out-") + level + ".glb").string();
        const auto run = RunClipwright({"-l", level, "-s", skeleton, "-o", output, clip});
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        return output;
    }

    static double TranslationError(const std::string& original, const std::string& optimised) {
        const auto result = RunClipwright({"compare", "--json", original, optimised});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const auto lines = cli_test::JsonLines(result.out);
        EXPECT_EQ(lines.size(), 1u) << result.out;
        return lines.empty() ? -1.0 : lines[0]["translation"]["maxError"].GetDouble();
    }
};

// x of the file's Hips translation at `time`, interpolated linearly as its sampler says.
double HipsXAt(const std::string& file, double time) {
    const auto loaded = cli_test::Load(file);
    const Gltf::Asset& asset = loaded->asset;
    for (const Gltf::AnimationChannel& channel : asset.animations.at(0).channels) {
        if (asset.nodes[*channel.nodeIndex].name != "Hips" || channel.path != Gltf::AnimationPath::Translation) {
            continue;
        }
        const Gltf::AnimationSampler& sampler = asset.animations[0].samplers[channel.samplerIndex];
        EXPECT_EQ(sampler.interpolation, Gltf::AnimationInterpolation::Linear);
        const auto times = Gltf::AccessorReader::Create(asset, sampler.inputAccessor, 1);
        const auto values = Gltf::AccessorReader::Create(asset, sampler.outputAccessor, 3);
        std::vector<float> t(times->Count());
        std::vector<float> v(values->Count() * 3);
        times->ReadRange(0, t.size(), t.data());
        values->ReadRange(0, values->Count(), v.data());
        const std::size_t after =
            static_cast<std::size_t>(std::upper_bound(t.begin(), t.end(), time) - t.begin());
        if (after == 0 || after == t.size()) {
            return v[after == 0 ? 0 : (t.size() - 1) * 3];
        }
        const double alpha = (time - t[after - 1]) / (static_cast<double>(t[after]) - t[after - 1]);
        return v[(after - 1) * 3] + (v[after * 3] - static_cast<double>(v[(after - 1) * 3])) * alpha;
    }
    ADD_FAILURE() << "no Hips translation in " << file;
    return 0.0;
}

TEST_F(InterpolatedChannelsTest, AStepClipKeepsItsSteps) {
    const std::string original = Write(StepClip("STEP"), "step.glb");
    for (const char* level : {"0", "1", "4"}) {
        SCOPED_TRACE(level);
        const std::string optimised = Optimise(original, level);
        EXPECT_EQ(HipsXAt(optimised, 0.5), 0.0);
        EXPECT_EQ(HipsXAt(optimised, 1.5), 1.0);
        EXPECT_EQ(HipsXAt(optimised, 2.0), 2.0);
        EXPECT_LT(TranslationError(original, optimised), 1e-6);
    }
    // The same keys read linearly miss each step by up to its height, just before the next key.
    const std::string linear = Write(StepClip("LINEAR"), "linear.glb");
    EXPECT_NEAR(TranslationError(original, linear), 1.0, 1e-6);
    EXPECT_NEAR(TranslationError(linear, original), 1.0, 1e-6);
}

TEST_F(InterpolatedChannelsTest, ASplineClipIsSampledWithinTheTolerance) {
    const std::string original = Write(SplineClip(), "spline.glb");
    for (const char* level : {"0", "1"}) {
        SCOPED_TRACE(level);
        EXPECT_LT(TranslationError(original, Optimise(original, level)), 1e-6 + 2e-7);
    }
    EXPECT_LT(TranslationError(original, Optimise(original, "4")), 2e-5 + 2e-7);
    // Its keys joined by straight lines depart from the spline between them.
    EXPECT_GT(TranslationError(original, Write(SplineKeysAsLinear(), "keys.glb")), 0.1);
}

TEST_F(InterpolatedChannelsTest, InspectReadsStepAndSplineChannels) {
    for (const char* name : {"step.glb", "spline.glb"}) {
        SCOPED_TRACE(name);
        const std::string file = Write(name[1] == 't' ? StepClip("STEP") : SplineClip(), name);
        const auto result = RunClipwright({"inspect", "--json", file});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto lines = cli_test::JsonLines(result.out);
        ASSERT_EQ(lines.size(), 1u);
        const auto& animation = lines[0]["animations"][0];
        EXPECT_EQ(animation["unreadableChannels"].GetUint64(), 0u);
        EXPECT_EQ(animation["keysPerChannel"]["max"].GetUint64(), 3u);
    }
}

}  // namespace
