#include "command_benchmarks.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "cli/optimize/optimize_command.h"
#include "cli/optimize/optimize_request.h"
#include "cli/shared/exit_codes.h"
#include "benchmark_registration.h"
#include "prepared_inputs.h"
#include "stage_measurement.h"

namespace bench {
namespace {

unsigned AllCores() { return std::max(1u, std::thread::hardware_concurrency()); }

// `clipwright -j JOBS -l 4 --skeleton SKELETON ANIMATION` as the command line would ask for it.
Cli::OptimizeRequest RequestFor(const PreparedInputs& inputs, const std::filesystem::path& animation,
                                unsigned jobs) {
    Cli::OptimizeRequest request;
    request.skeleton = inputs.skeletonPath;
    request.animations = {animation};
    request.level = 4;
    request.jobs = jobs;
    return request;
}

// One measured run of the command, its report kept in memory; false, with the benchmark stopped and
// told why, when it failed.
bool MeasureRun(benchmark::State& state, StageFigures& figures, const Cli::OptimizeRequest& request) {
    std::ostringstream out;
    std::ostringstream err;
    int exitCode = 0;
    MeasureStage(state, figures, LiveHeapBytes(), [&] { exitCode = Cli::RunOptimize(request, out, err); });
    if (exitCode != Cli::kExitSuccess) {
        state.SkipWithError(("the command failed: " + err.str()).c_str());
        return false;
    }
    return true;
}

// The whole run but the process: the plan, the skeleton, the batch on its pool and the report (kept in
// memory), replacing a fresh copy of the stored plain clip each time.
void BenchCommand(benchmark::State& state, const ClipShape& shape, unsigned jobs) {
    const PreparedInputs& inputs = Prepare(shape);
    const std::filesystem::path work = ScratchPath(shape.Label() + "_command.glb");
    const Cli::OptimizeRequest request = RequestFor(inputs, work, jobs);
    StageFigures figures;
    figures.keys = shape.InputKeys();
    figures.clipBytes = inputs.clipBytes;
    figures.bytesIn = inputs.clipBytes;
    for (auto _ : state) {
        std::filesystem::copy_file(inputs.plainClipPath, work, std::filesystem::copy_options::overwrite_existing);
        if (!MeasureRun(state, figures, request)) {
            return;
        }
        figures.bytesOut = static_cast<std::size_t>(std::filesystem::file_size(work));
    }
    state.counters["threads"] = jobs;
    ReportFigures(state, figures);
}

// kBatchFiles copies of the small clip in one folder, made afresh before each run.
void BenchBatch(benchmark::State& state, const ClipShape& shape) {
    const PreparedInputs& inputs = Prepare(shape);
    const std::filesystem::path folder = ScratchPath("batch");
    const Cli::OptimizeRequest request = RequestFor(inputs, folder, AllCores());
    StageFigures figures;
    figures.keys = shape.InputKeys() * kBatchFiles;
    figures.clipBytes = inputs.clipBytes;
    figures.bytesIn = inputs.clipBytes * kBatchFiles;
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (std::size_t file = 0; file < kBatchFiles; ++file) {
            std::filesystem::copy_file(inputs.plainClipPath, folder / ("clip" + std::to_string(file) + ".glb"));
        }
        // The copies go to disk before the run, so that the batch's own flushes do not also write them:
        // a user's clips are on disk before the command starts.
        ::sync();
        if (!MeasureRun(state, figures, request)) {
            return;
        }
    }
    state.counters["files"] = static_cast<double>(kBatchFiles);
    state.counters["threads"] = AllCores();
    ReportFigures(state, figures);
}

}  // namespace

void RegisterCommandBenchmarks(const std::vector<ClipShape>& shapes) {
    for (const ClipShape& shape : shapes) {
        RegisterForShape(kCommandOneCore, shape, [](benchmark::State& s, const ClipShape& c) { BenchCommand(s, c, 1); });
        RegisterForShape(kCommandTwoCores, shape, [](benchmark::State& s, const ClipShape& c) { BenchCommand(s, c, 2); });
        RegisterForShape(kCommandAllCores, shape,
                 [](benchmark::State& s, const ClipShape& c) { BenchCommand(s, c, AllCores()); });
    }
    RegisterForShape(kBatch, kBatchShape, BenchBatch);
}

}  // namespace bench
