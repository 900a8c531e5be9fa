// The threads of an optimising run: its files and their compression share one pool, so that however
// many jobs are asked for and however large the files, the process never runs more threads than the
// job count and the cores allow.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli/optimize/batch_plan.h"
#include "cli/optimize/batch_runner.h"
#include "cli/optimize/file_outcome.h"
#include "entry/pipeline.h"
#include "support/gltf_fixture.h"
#include "support/jittery_clip.h"
#include "support/temp_files.h"

namespace {

using fixture::Container;

const std::vector<std::string> kJoints = {"Hips", "Spine", "Head"};

// The threads of this process, as the system counts them.
std::size_t ProcessThreads() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "Threads:") {
            std::size_t threads = 0;
            status >> threads;
            return threads;
        }
    }
    return 0;
}

class BatchThreadsTest : public ::testing::Test {
protected:
    fixture::TempDir dir;
    Entry::SkeletonLoad skeleton = Entry::LoadSkeleton([this] {
        fixture::GltfBuilder builder;
        for (const std::string& joint : kJoints) {
            builder.AddNode({.name = joint});
        }
        return builder.WriteFile(dir.File("skeleton.glb"), Container::Glb);
    }());

    // `count` jobs on copies of a clip of `keys` keys a channel.
    std::vector<Cli::FileJob> Jobs(std::size_t count, std::size_t keys, const std::string& name) {
        const std::filesystem::path first =
            fixture::JitteryClip(kJoints, keys).WriteFile(dir.File(name + "0.glb"), Container::Glb);
        std::vector<Cli::FileJob> jobs;
        for (std::size_t index = 0; index < count; ++index) {
            const std::filesystem::path input = dir.File(name + std::to_string(index) + ".glb");
            if (index > 0) {
                std::filesystem::copy_file(first, input);
            }
            jobs.push_back({input, dir.File(name + std::to_string(index) + ".out.glb")});
        }
        return jobs;
    }

    struct Peaks {
        std::size_t processThreads = 0;  // beyond those before the batch
        std::size_t jobsAtOnce = 0;
        std::size_t jobThreads = 0;      // distinct threads that ran a job
        std::size_t failed = 0;
    };

    Peaks RunBatch(const std::vector<Cli::FileJob>& jobs, unsigned threads) {
        const std::size_t before = ProcessThreads();
        Peaks peaks;
        std::mutex mutex;
        std::size_t atWork = 0;
        std::set<std::thread::id> jobThreads;
        std::set<std::size_t> staged;
        const auto sample = [&] { peaks.processThreads = std::max(peaks.processThreads, ProcessThreads() - before); };
        Cli::RunBatch(
            *skeleton.skeleton, jobs, Entry::ClipOptions{.level = 4}, threads, std::uint64_t{1} << 40,
            [&](std::size_t index, const Cli::FileOutcome& outcome) {
                const std::lock_guard lock(mutex);
                sample();
                if (!staged.contains(index)) {
                    --atWork;
                }
                peaks.failed += outcome.ok ? 0 : 1;
            },
            [&](std::size_t) {
                const std::lock_guard lock(mutex);
                sample();
                peaks.jobsAtOnce = std::max(peaks.jobsAtOnce, ++atWork);
                jobThreads.insert(std::this_thread::get_id());
            },
            // A staged job's work is done; it waits only for its group's commit.
            [&](std::size_t index) {
                const std::lock_guard lock(mutex);
                sample();
                staged.insert(index);
                --atWork;
            });
        peaks.jobThreads = jobThreads.size();
        return peaks;
    }
};

TEST_F(BatchThreadsTest, FilesAndTheirCompressionRunOnNoMoreThreadsThanJobsAndCores) {
    ASSERT_TRUE(skeleton.skeleton);
    ASSERT_GT(ProcessThreads(), 0u) << "the system does not count this process's threads";
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Two large files share the threads, each compressed on half of them; many small files take one
    // thread each.
    const std::vector<Cli::FileJob> large = Jobs(2, 20000, "large");
    const std::vector<Cli::FileJob> small = Jobs(3 * cores, 200, "small");
    struct Case {
        const std::vector<Cli::FileJob>& jobs;
        unsigned threads;
    };
    const Case cases[] = {{large, 1}, {large, 3}, {large, 8}, {large, 1024}, {small, 2}, {small, 1024}};
    for (const Case& test : cases) {
        const Peaks peaks = RunBatch(test.jobs, test.threads);
        const std::size_t allowed = std::min(test.threads, cores);
        const std::string label = std::to_string(test.jobs.size()) + " files at -j " + std::to_string(test.threads);
        EXPECT_EQ(peaks.failed, 0u) << label;
        // The calling thread is one of them.
        EXPECT_LE(peaks.processThreads + 1, allowed) << label;
        EXPECT_LE(peaks.jobThreads, allowed) << label;
        EXPECT_LE(peaks.jobsAtOnce, allowed) << label;
        EXPECT_EQ(Cli::BatchThreads(test.threads), allowed) << label;
    }
}

}  // namespace
