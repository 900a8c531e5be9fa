// The memory of an optimising run, measured by the counting operator new: each job stays within the
// bound its file gives it, and the jobs together within the allowance they share, whatever their count.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/optimize/batch_plan.h"
#include "cli/optimize/batch_runner.h"
#include "cli/optimize/file_outcome.h"
#include "cli/optimize/job_memory_bound.h"
#include "entry/pipeline.h"
#include "heap_meter/heap_meter.h"
#include "support/gltf_fixture.h"
#include "support/jittery_clip.h"
#include "support/temp_files.h"

namespace {

using fixture::Container;
using fixture::Storage;

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kJoints = 1000;

std::string JointName(std::size_t joint) { return "joint" + std::to_string(joint); }

fixture::GltfBuilder Skeleton() {
    fixture::GltfBuilder builder;
    for (std::size_t joint = 0; joint < kJoints; ++joint) {
        builder.AddNode({.name = JointName(joint)});
    }
    return builder;
}

// One translation channel of `keys` keys on every joint, all alike: about 24 KB of content a joint,
// which gzip stores in a few hundred bytes, since each channel repeats the one before it within
// deflate's window. Stored compressed, the file is under 1 MiB and decompresses to about 23 MiB: near
// the limit of its size, so its job comes near the bound the file is given.
fixture::GltfBuilder RepetitiveClip(std::size_t keys = 1500) {
    fixture::GltfBuilder builder;
    const std::size_t animation = builder.AddAnimation("walk");
    std::vector<float> times(keys);
    std::vector<float> values(keys * 3);
    for (std::size_t key = 0; key < keys; ++key) {
        times[key] = static_cast<float>(key) / 30.0f;
        values[key * 3] = static_cast<float>(key % 7) * 0.01f;
        values[key * 3 + 1] = 1.0f;
    }
    for (std::size_t joint = 0; joint < kJoints; ++joint) {
        builder.AddNode({.name = JointName(joint)});
        builder.AddChannel(animation, joint, "translation", times, values);
    }
    return builder;
}

// Every channel names the first one's sampler: a small file whose channels would repeat its keys far
// past its budget, which import refuses before making room for them.
fixture::GltfBuilder RepeatedSamplerClip() {
    constexpr std::size_t kKeys = 20000;
    fixture::GltfBuilder builder;
    const std::size_t animation = builder.AddAnimation("walk");
    std::vector<float> times(kKeys);
    std::vector<float> values(kKeys * 3);
    for (std::size_t key = 0; key < kKeys; ++key) {
        times[key] = static_cast<float>(key) / 30.0f;
        values[key * 3] = static_cast<float>(key % 2);
    }
    for (std::size_t joint = 0; joint < kJoints; ++joint) {
        builder.AddNode({.name = JointName(joint)});
    }
    builder.AddChannel(animation, 0, "translation", times, values);
    builder.RepeatFirstChannel(animation, 4000, kJoints);
    return builder;
}

class BatchMemoryTest : public ::testing::Test {
protected:
    fixture::TempDir dir;
    Entry::SkeletonLoad skeleton = Entry::LoadSkeleton(Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb));
    Entry::ClipOptions settings{.level = 4};

    // The heap the batch takes at its peak, above what was held before it.
    std::size_t BatchPeak(const std::vector<Cli::FileJob>& jobs, unsigned threads, std::uint64_t allowance,
                          std::vector<Cli::FileOutcome>& outcomes) {
        outcomes.assign(jobs.size(), {});
        const heap_meter::PeakHeapMeter meter;
        Cli::RunBatch(*skeleton.skeleton, jobs, settings, threads, allowance,
                      [&outcomes](std::size_t index, const Cli::FileOutcome& outcome) { outcomes[index] = outcome; });
        return meter.PeakAbove(meter.StartBytes());
    }
};

TEST_F(BatchMemoryTest, EachJobStaysWithinTheBoundOfItsFile) {
    ASSERT_TRUE(skeleton.skeleton);
    struct Case {
        const char* name;
        fixture::GltfBuilder clip;
        Storage storage;
        bool ok;
        unsigned threads = 1;
    };
    Case cases[] = {
        {"plain.glb", RepetitiveClip(), Storage::Plain, true},
        {"gzip.glb", RepetitiveClip(), Storage::Gzip, true},
        {"repeated-sampler.glb", RepeatedSamplerClip(), Storage::Gzip, false},
        // An output of a few MiB, compressed in chunks on several threads.
        {"jittery.glb", fixture::JitteryClip({JointName(0), JointName(1), JointName(2)}, 20000), Storage::Plain, true, 8},
    };
    for (Case& test : cases) {
        const std::filesystem::path file = test.clip.WriteFile(dir.File(test.name), Container::Glb, test.storage);
        test.clip = {};
        std::vector<Cli::FileOutcome> outcomes;
        const std::size_t peak = BatchPeak({{file, dir.File(std::string(test.name) + ".out")}}, test.threads,
                                           Cli::JobMemoryBound(file), outcomes);
        EXPECT_EQ(outcomes[0].ok, test.ok) << test.name << ": " << outcomes[0].error;
        EXPECT_LE(peak, Cli::JobMemoryBound(file)) << test.name;
    }
}

TEST_F(BatchMemoryTest, JobsTogetherStayWithinTheAllowanceWhateverTheirCount) {
    ASSERT_TRUE(skeleton.skeleton);
    constexpr std::size_t kFiles = 10;
    // About 8 MiB of plain content: a bound of about 56 MiB.
    const std::filesystem::path first = RepetitiveClip(500).WriteFile(dir.File("clip0.glb"), Container::Glb);
    std::vector<Cli::FileJob> jobs;
    for (std::size_t index = 0; index < kFiles; ++index) {
        const std::filesystem::path input = dir.File("clip" + std::to_string(index) + ".glb");
        if (index > 0) {
            std::filesystem::copy_file(first, input);
        }
        jobs.push_back({input, dir.File("out" + std::to_string(index) + ".glb")});
    }
    settings.write = false;
    std::vector<Cli::FileOutcome> outcomes;
    const std::size_t onePeak = BatchPeak({jobs.front()}, 1, Cli::JobMemoryBound(first), outcomes);

    // Room for two files' bounds: without it the ten jobs would hold far more at once.
    const std::uint64_t allowance = 2 * Cli::JobMemoryBound(first);
    ASSERT_GT(kFiles * onePeak, allowance);
    const std::size_t peak = BatchPeak(jobs, kFiles, allowance, outcomes);
    EXPECT_LE(peak, allowance);
    for (const Cli::FileOutcome& outcome : outcomes) {
        EXPECT_TRUE(outcome.ok) << outcome.error;
    }

    // An allowance smaller than one file's bound runs the files one at a time, and still runs them all.
    const std::size_t alonePeak = BatchPeak(jobs, kFiles, 1, outcomes);
    EXPECT_LT(alonePeak, 2 * onePeak);
    for (const Cli::FileOutcome& outcome : outcomes) {
        EXPECT_TRUE(outcome.ok) << outcome.error;
    }
}

}  // namespace
