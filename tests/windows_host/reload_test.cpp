#include <gtest/gtest.h>

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "host_fixtures.h"
#include "host_library.h"
#include "process_resources.h"
#include "support/temp_files.h"

namespace {

using windows_host::ClipFiles;
using windows_host::HostLibrary;
using windows_host::MeasureProcess;
using windows_host::ProcessResources;

constexpr int kWarmUpCycles = 5;
constexpr int kCycles = 200;
// What one load, call and unload may leave behind: the runtimes keep a few small records (their
// thread record and lock state, some hundred bytes) that they have no way to give back.
constexpr std::int64_t kBytesPerCycle = 4096;

// A host thread that lives through every load and unload (a loader pool's worker, a game's main
// thread) and runs one job at a time for the test.
class LongLivedThread {
public:
    LongLivedThread() : thread_([this] { Serve(); }) {}
    ~LongLivedThread() {
        Run(nullptr);
        thread_.join();
    }
    LongLivedThread(const LongLivedThread&) = delete;
    LongLivedThread& operator=(const LongLivedThread&) = delete;

    // Runs `job` on the thread and waits for it; an empty job ends the thread.
    bool Run(std::function<bool()> job) {
        std::unique_lock lock(mutex_);
        job_ = std::move(job);
        pending_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !pending_; });
        return result_;
    }

private:
    void Serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return pending_; });
            if (!job_) {
                pending_ = false;
                changed_.notify_all();
                return;
            }
            result_ = job_();
            pending_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<bool()> job_;
    bool pending_ = false;
    bool result_ = false;
    std::thread thread_;
};

// A host that reloads the library again and again (a mod framework's hot reload) keeps no handle and no
// thread-local storage slot, and almost no memory, from each cycle, whichever of its threads calls; and
// each FreeLibrary really unloads the library.
TEST(ReloadTest, LoadCallUnloadCyclesLeaveNothingBehind) {
    enum class Caller { LoadingThread, ShortLivedThread, LongLivedThread };
    struct Case {
        const char* what;
        Caller caller;
    };
    const Case cases[] = {
        {"calls on the thread that loads and unloads", Caller::LoadingThread},
        {"calls on a thread that ends before the unload", Caller::ShortLivedThread},
        {"calls on a thread that lives through every unload", Caller::LongLivedThread},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fixture::TempDir dir;
        const ClipFiles files = windows_host::WriteClipFiles(dir.Path(), L"clip.gltf");
        const std::string clip = files.clip.string();
        const std::string skeleton = files.skeleton.string();
        const std::string missing = (dir.Path() / "missing.gltf").string();
        LongLivedThread worker;

        // One cycle: a call that succeeds and one that fails, between LoadLibrary and FreeLibrary.
        const auto cycle = [&] {
            const HostLibrary library;
            if (!library.error().empty()) {
                return false;
            }
            const auto calls = [&] {
                return library.Optimize(clip, skeleton, 4, false) && !library.Optimize(missing, skeleton, 4, false);
            };
            switch (c.caller) {
                case Caller::LoadingThread:
                    return calls();
                case Caller::ShortLivedThread: {
                    bool succeeded = false;
                    std::thread([&] { succeeded = calls(); }).join();
                    return succeeded;
                }
                case Caller::LongLivedThread:
                    return worker.Run(calls);
            }
            return false;
        };
        for (int i = 0; i < kWarmUpCycles; ++i) {
            ASSERT_TRUE(cycle());
        }
        ASSERT_EQ(GetModuleHandleW(L"clipwright.dll"), nullptr) << "FreeLibrary left the library loaded";

        const std::optional<ProcessResources> before = MeasureProcess();
        ASSERT_TRUE(before) << "the system does not list this process's handles";
        int failedCycles = 0;
        int cyclesLeavingItLoaded = 0;
        for (int i = 0; i < kCycles; ++i) {
            failedCycles += cycle() ? 0 : 1;
            cyclesLeavingItLoaded += GetModuleHandleW(L"clipwright.dll") != nullptr ? 1 : 0;
        }
        const std::optional<ProcessResources> after = MeasureProcess();
        ASSERT_TRUE(after);

        EXPECT_EQ(failedCycles, 0);
        EXPECT_EQ(cyclesLeavingItLoaded, 0);
        EXPECT_EQ(after->handles, before->handles);
        EXPECT_EQ(after->lowestFreeTlsSlot, before->lowestFreeTlsSlot);
        const std::int64_t grown =
            static_cast<std::int64_t>(after->committedBytes) - static_cast<std::int64_t>(before->committedBytes);
        EXPECT_LT(grown, kCycles * kBytesPerCycle) << grown / kCycles << " bytes per cycle";
    }
}

}  // namespace
