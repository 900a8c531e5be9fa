#pragma once
// Registers one benchmark of a clip shape as "<stage>/<shape label>", timed by hand in milliseconds.

#include <exception>
#include <string>

#include <benchmark/benchmark.h>

#include "synthetic_clip.h"

namespace bench {

template <class Function>
void RegisterForShape(const char* stage, const ClipShape& shape, Function function) {
    const std::string name = std::string(stage) + "/" + shape.Label();
    // A setup that cannot make its inputs marks the benchmark as failed instead of ending the run.
    const auto run = [shape, function](benchmark::State& state) {
        try {
            function(state, shape);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
        }
    };
    benchmark::RegisterBenchmark(name.c_str(), run)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace bench
