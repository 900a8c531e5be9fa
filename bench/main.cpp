// The pipeline benchmark: every stage, the whole call and the command's run on synthetic clips of
// three sizes, with time, keys per second, bytes in and out and heap peaks, against the single-threaded
// floor of the same file; then a summary against the targets.

#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "clip_files.h"
#include "command_benchmarks.h"
#include "prepared_inputs.h"
#include "stage_benchmarks.h"
#include "summary_reporter.h"

int main(int argc, char** argv) {
    // `--write-clips DIR`: the clips that scripts/bench-side-by-side runs whole programs on. The large
    // one has no face mesh, whose scalar-position holder mesh gltfpack refuses.
    if (argc == 3 && std::string_view(argv[1]) == "--write-clips") {
        const std::vector<bench::NamedShape> files = {
            {.name = "s", .shape = {.joints = 60, .keys = 300}},
            {.name = "m", .shape = {.joints = 200, .keys = 1800}},
            {.name = "l", .shape = {.joints = 1024, .keys = 3000}},
            {.name = "batch", .shape = bench::kBatchShape},
        };
        return bench::WriteClipFiles(argv[2], files) ? 0 : 1;
    }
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
