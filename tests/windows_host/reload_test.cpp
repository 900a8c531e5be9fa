#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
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

// A host that reloads the library again and again (a mod framework's hot reload) keeps no handle and no
// thread-local storage slot, and almost no memory, from each cycle, whichever of its threads calls; and
// each FreeLibrary really unloads the library.
TEST(ReloadTest, LoadCallUnloadCyclesLeaveNothingBehind) {
    struct Case {
        const char* what;
        bool callOnAnotherThread;
    };
    const Case cases[] = {
        {"calls on the thread that loads and unloads", false},
        {"calls on a thread that ends before the unload", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fixture::TempDir dir;
        const ClipFiles files = windows_host::WriteClipFiles(dir.Path(), L"clip.gltf");
        const std::string clip = files.clip.string();
        const std::string skeleton = files.skeleton.string();
        const std::string missing = (dir.Path() / "missing.gltf").string();

        // One cycle: a call that succeeds and one that fails, between LoadLibrary and FreeLibrary.
        const auto cycle = [&] {
            const HostLibrary library;
            if (!library.error().empty()) {
                return false;
            }
            const auto calls = [&] {
                return library.Optimize(clip, skeleton, 4, false) && !library.Optimize(missing, skeleton, 4, false);
            };
            if (!c.callOnAnotherThread) {
                return calls();
            }
            bool succeeded = false;
            std::thread([&] { succeeded = calls(); }).join();
            return succeeded;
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
