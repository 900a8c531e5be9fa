// Calls that overlap, as a host's loader thread pool makes them: each call gives what it gives alone.
// Under ThreadSanitizer any data race between the calls fails the run.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "clipwright.h"
#include "entry_fixtures.h"
#include "serialization/import/gltf_import.h"
#include "support/temp_files.h"

namespace {

using fixture::Container;
using fixture::Storage;

constexpr int kThreads = 8;

// Starts every thread, then lets them all go at once, so the calls truly overlap.
template <class Call>
void RunTogether(int threads, Call call) {
    std::atomic<int> waiting{threads};
    std::vector<std::thread> pool;
    for (int index = 0; index < threads; ++index) {
        pool.emplace_back([&, index] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) {
                std::this_thread::yield();
            }
            call(index);
        });
    }
    for (std::thread& thread : pool) {
        thread.join();
    }
}

class ConcurrentCalls : public ::testing::Test {
protected:
    fixture::TempDir dir;
    std::string skeleton = entry_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb).string();

    std::filesystem::path WriteClip(const std::string& name) {
        return entry_test::Clip().WriteFile(dir.File(name), Container::Json, Storage::Gzip);
    }
};

TEST_F(ConcurrentCalls, CallsOnDifferentFilesGiveTheSerialOutputs) {
    // Every level and both additive settings run side by side, each against its serial twin.
    struct Job {
        std::filesystem::path serial;
        std::filesystem::path parallel;
        int level;
        bool additive;
    };
    std::vector<Job> jobs;
    for (int index = 0; index < kThreads; ++index) {
        const std::string name = "clip" + std::to_string(index);
        jobs.push_back({WriteClip(name + "-serial.gltf"), WriteClip(name + ".gltf"), index % 5, index % 2 == 1});
    }
    for (const Job& job : jobs) {
        ASSERT_TRUE(OptimizeAnimation(job.serial.string().c_str(), skeleton.c_str(), job.level, job.additive));
    }

    std::vector<char> results(jobs.size(), 0);
    RunTogether(kThreads, [&](int index) {
        const Job& job = jobs[static_cast<std::size_t>(index)];
        results[static_cast<std::size_t>(index)] =
            OptimizeAnimation(job.parallel.string().c_str(), skeleton.c_str(), job.level, job.additive) ? 1 : 0;
    });

    for (std::size_t index = 0; index < jobs.size(); ++index) {
        SCOPED_TRACE(jobs[index].parallel.filename().string());
        EXPECT_EQ(results[index], 1);
        EXPECT_EQ(fixture::ReadFileBytes(jobs[index].parallel), fixture::ReadFileBytes(jobs[index].serial));
    }
}

TEST_F(ConcurrentCalls, CallsOnOneFileLeaveOneCompleteOutput) {
    const std::filesystem::path clip = WriteClip("clip.gltf");
    const std::filesystem::path serial = WriteClip("serial.gltf");
    ASSERT_TRUE(OptimizeAnimation(serial.string().c_str(), skeleton.c_str(), 4, false));

    std::atomic<int> succeeded{0};
    RunTogether(kThreads, [&](int) {
        if (OptimizeAnimation(clip.string().c_str(), skeleton.c_str(), 4, false)) {
            succeeded.fetch_add(1);
        }
    });

    // Each call reads either the original or a complete earlier output. A call whose file another call
    // replaced after it was read writes nothing, so at least one call succeeds, and the file ends as one
    // whole output.
    EXPECT_GE(succeeded.load(), 1);
    const auto content = entry_test::SingleGzipMember(clip);
    ASSERT_TRUE(content) << "the file is one complete gzip member";
    EXPECT_TRUE(Serialization::GLTFImport::LoadGLTFFromMemory(*content));
    EXPECT_EQ(fixture::ReadFileBytes(clip), fixture::ReadFileBytes(serial))
        << "optimising the output again at the same level changes nothing";
    EXPECT_EQ(fixture::EntryNames(dir.Path()), (std::vector<std::string>{"clip.gltf", "serial.gltf", "skeleton.glb"}))
        << "no temporary file of any call is left";
}

}  // namespace
