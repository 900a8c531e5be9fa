// The progress line's text and its redrawing, timed by an injected clock so that the time left is
// exact whatever the machine's speed.

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "cli/optimize/batch_plan.h"
#include "cli/optimize/batch_report.h"
#include "cli/optimize/progress_line.h"
#include "support/bytes.h"
#include "support/temp_files.h"

namespace {

using namespace std::chrono_literals;

TEST(ProgressTextTest, CountsShareTimeLeftAndFilesInWork) {
    struct Case {
        Cli::Progress progress;
        std::string text;
    };
    const std::vector<Case> cases{
        // Nothing done yet: no time left to tell.
        {{.finished = 0, .total = 4, .elapsed = 5s, .inWork = 1, .namesInWork = {"a.glb"}}, "[0/4] 0%: a.glb"},
        // By bytes, not files: 100 of 400 bytes done in 2 s leaves 6 s (half the files, 2 s).
        {{.finished = 1, .total = 2, .bytesFinished = 100, .bytesTotal = 400, .elapsed = 2s},
         "[1/2] 50%, 6s left"},
        // By files when no finished file had a size: 1 of 3 in 62.5 s leaves 125 s.
        {{.finished = 1, .total = 3, .elapsed = 62500ms, .inWork = 2, .namesInWork = {"b.glb", "c.glb"}},
         "[1/3] 33%, 2m 05s left: b.glb, c.glb"},
        {{.finished = 1, .total = 100, .bytesFinished = 1, .bytesTotal = 100, .elapsed = 100s},
         "[1/100] 1%, 2h 45m left"},
        // The first three names, the others counted.
        {{.finished = 5, .total = 10, .bytesFinished = 5, .bytesTotal = 10, .elapsed = 30s, .inWork = 5,
          .namesInWork = {"a.glb", "b.glb", "c.glb"}},
         "[5/10] 50%, 30s left: a.glb, b.glb, c.glb, +2 more"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cli::ProgressText(c.progress, 80), c.text);
    }
}

TEST(ProgressTextTest, IsCutToTheTerminalsWidthAtACharacter) {
    const Cli::Progress progress{.finished = 0, .total = 2, .inWork = 1, .namesInWork = {"アニメーション.glb"}};
    // "[0/2] 0%: " takes 10 columns, each of these characters two, and the last column stays free: a
    // character that would take one column more than is left is left out whole.
    EXPECT_EQ(Cli::ProgressText(progress, 20), "[0/2] 0%: アニメー");
    EXPECT_EQ(Cli::ProgressText(progress, 21), "[0/2] 0%: アニメーシ");
    EXPECT_EQ(Cli::ProgressText(progress, 22), "[0/2] 0%: アニメーシ");
}

TEST(ProgressLineTest, RedrawsOverWhatWasThereWithOrWithoutTheEraseSequence) {
    const Cli::Progress longer{.finished = 0, .total = 2, .inWork = 1, .namesInWork = {"walking.glb"}};
    const Cli::Progress shorter{.finished = 1, .total = 2};
    std::ostringstream sequences;
    Cli::ProgressLine erasing(sequences, 80, true);
    erasing.Show(longer);
    erasing.Show(shorter);
    erasing.Clear();
    erasing.Clear();
    EXPECT_EQ(sequences.str(), "\r[0/2] 0%: walking.glb\x1b[K\r[1/2] 50%\x1b[K\r\x1b[K");

    std::ostringstream spaces;
    Cli::ProgressLine overwriting(spaces, 80, false);
    overwriting.Show(longer);
    overwriting.Show(shorter);
    overwriting.Clear();
    EXPECT_EQ(spaces.str(), "\r[0/2] 0%: walking.glb\r[1/2] 50%" + std::string(12, ' ') + "\r[1/2] 50%\r" +
                                std::string(9, ' ') + "\r");
}

// The report times the run from its own start by the clock it is given, and weighs files by size.
TEST(BatchReportProgressTest, TheTimeLeftFollowsTheBytesDoneOnTheInjectedClock) {
    const fixture::TempDir dir;
    std::vector<Cli::FileJob> jobs;
    for (const auto& [name, size] : {std::pair{"small.glb", 100}, std::pair{"large.glb", 300}}) {
        fixture::WriteFileBytes(dir.File(name), fixture::AsBytes(std::string(static_cast<std::size_t>(size), 'x')));
        jobs.push_back({dir.File(name), dir.File(name)});
    }
    auto now = std::chrono::steady_clock::time_point{};
    Cli::ReportStyle style;
    style.json = true;
    style.progress = true;
    style.progressTerminal = {.terminal = true, .sequences = true, .colour = false, .columns = 80};
    std::ostringstream out;
    std::ostringstream err;
    Cli::BatchReport report(jobs, style, out, err, [&now] { return now; });
    report.Start(0);
    report.Start(1);
    now += 2s;
    Cli::FileOutcome failed;
    failed.error = "not a clip";
    report.Add(0, failed);
    EXPECT_EQ(err.str(), "\r[0/2] 0%: small.glb\x1b[K\r[0/2] 0%: small.glb, large.glb\x1b[K\r\x1b[K"
                         "\r[1/2] 50%, 6s left: large.glb\x1b[K");
    err.str("");
    report.Add(1, failed);
    report.Finish(0);
    EXPECT_EQ(err.str(), "\r\x1b[K");
}

}  // namespace
