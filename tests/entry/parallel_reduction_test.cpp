// The pipeline with the reduction's tracks spread over threads writes exactly the bytes it writes on
// the calling thread alone: on clips built here, one of them with lists that stop at the reduction's
// work budget, and on the sample corpus when it is there.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "entry/pipeline.h"
#include "support/corpus_files.h"
#include "support/gltf_fixture.h"
#include "support/temp_files.h"
#include "support/thread_parallel_for.h"

namespace {

struct Run {
    Entry::Failure failure = Entry::Failure::None;
    std::vector<std::byte> output;
};

Run Optimize(const Entry::SkeletonLoad& skeleton, const std::filesystem::path& clip, int level, bool additive,
             const Keyframe::ParallelFor& parallelFor) {
    Entry::ClipOptions options;
    options.level = static_cast<Animation::OptimizationLevel>(level);
    options.makeAdditive = additive;
    options.write = false;
    options.parallelFor = parallelFor;
    Run run;
    options.builtOutput = [&run](std::span<const std::byte> bytes) { run.output.assign(bytes.begin(), bytes.end()); };
    run.failure = Entry::OptimizeClip(*skeleton.skeleton, clip, options).failure;
    return run;
}

// Every level, plain and additive: the same outcome and the same GLB bytes with the parallel-for.
void ExpectSameOutputs(const std::filesystem::path& skeletonPath, const std::filesystem::path& clip) {
    const Entry::SkeletonLoad skeleton = Entry::LoadSkeleton(skeletonPath);
    if (!skeleton.skeleton) {
        return;
    }
    const Keyframe::ParallelFor parallelFor = fixture::ThreadParallelFor(4);
    for (const int level : {1, 2, 4}) {
        for (const bool additive : {false, true}) {
            SCOPED_TRACE("level " + std::to_string(level) + (additive ? " additive" : ""));
            const Run serial = Optimize(skeleton, clip, level, additive, {});
            const Run parallel = Optimize(skeleton, clip, level, additive, parallelFor);
            EXPECT_EQ(parallel.failure, serial.failure);
            EXPECT_TRUE(parallel.output == serial.output);
        }
    }
}

std::string JointName(std::size_t joint) { return "joint" + std::to_string(joint); }

// Joints with smooth channels of various lengths; every fifth one alternates, so that its lists peel
// one key per split and stop at their budget.
TEST(ParallelReduction, BuiltClipsGiveTheSameBytes) {
    constexpr std::size_t kJoints = 40;
    fixture::GltfBuilder skeleton;
    fixture::GltfBuilder clip;
    for (std::size_t joint = 0; joint < kJoints; ++joint) {
        skeleton.AddNode({.name = JointName(joint), .translation = {{0.0f, 0.1f, 0.0f}}});
        clip.AddNode({.name = JointName(joint)});
    }
    const std::size_t animation = clip.AddAnimation("run");
    for (std::size_t joint = 0; joint < kJoints; ++joint) {
        const bool alternating = joint % 5 == 2;
        const std::size_t keys = alternating ? 9000 : 200 + 37 * joint;
        std::vector<float> times, translations, rotations;
        for (std::size_t k = 0; k < keys; ++k) {
            times.push_back(static_cast<float>(k) / 30.0f);
            const float wave = std::sin(0.02f * static_cast<float>(k * (joint + 1)));
            const float x = alternating ? (k % 2 == 0 ? 0.0f : 0.01f) : wave;
            translations.insert(translations.end(), {x, 0.3f * wave, 0.1f});
            const float angle = alternating ? (k % 2 == 0 ? 0.0f : 0.2f) : wave;
            rotations.insert(rotations.end(), {std::sin(angle / 2), 0.0f, 0.0f, std::cos(angle / 2)});
        }
        clip.AddChannel(animation, joint, "translation", times, translations);
        clip.AddChannel(animation, joint, "rotation", times, rotations);
    }
    fixture::TempDir dir;
    const std::filesystem::path skeletonPath = skeleton.WriteFile(dir.File("skeleton.glb"), fixture::Container::Glb);
    const std::filesystem::path clipPath = clip.WriteFile(dir.File("clip.glb"), fixture::Container::Glb);
    ExpectSameOutputs(skeletonPath, clipPath);
}

TEST(ParallelReduction, CorpusModelsGiveTheSameBytes) {
    const std::vector<std::filesystem::path> files = fixture::CorpusFiles("animated");
    if (files.empty()) {
        GTEST_SKIP() << "no corpus at " << fixture::CorpusDir();
    }
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(fixture::CorpusName(file));
        ExpectSameOutputs(file, file);
    }
}

}  // namespace
