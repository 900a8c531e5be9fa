// The pipeline benchmark: every stage, the whole call and the command's run on synthetic clips of
// three sizes, with time, keys per second, bytes in and out and heap peaks, against the single-threaded
// floor of the same file; then a summary against the targets.

#include <vector>

#include <benchmark/benchmark.h>

#include "command_benchmarks.h"
#include "prepared_inputs.h"
#include "stage_benchmarks.h"
#include "summary_reporter.h"

int main(int argc, char** argv) {
    const std::vector<bench::ClipShape> shapes = {
        {.joints = 60, .keys = 300},
        {.joints = 200, .keys = 1800},
        {.joints = 1024, .keys = 3000, .morphTargets = 52},
    };
    bench::RegisterStageBenchmarks(shapes);
    bench::RegisterCommandBenchmarks(shapes);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench::SummaryReporter reporter(shapes);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::RemovePreparedInputs();
    return 0;
}
