#include "stage_measurement.h"

namespace bench {

void ReportFigures(benchmark::State& state, const StageFigures& figures) {
    using benchmark::Counter;
    if (figures.iterations == 0 || figures.seconds <= 0.0) {
        return;
    }
    const double keys = static_cast<double>(figures.keys) * static_cast<double>(figures.iterations);
    state.counters["keys_per_s"] = Counter(keys / figures.seconds);
    state.counters["ns_per_key"] = Counter(figures.seconds * 1e9 / keys);
    state.counters["bytes_in"] = Counter(static_cast<double>(figures.bytesIn), Counter::kDefaults, Counter::kIs1024);
    state.counters["bytes_out"] = Counter(static_cast<double>(figures.bytesOut), Counter::kDefaults, Counter::kIs1024);
    state.counters["heap_peak"] = Counter(static_cast<double>(figures.heapPeak), Counter::kDefaults, Counter::kIs1024);
    state.counters["heap_x_input"] =
        Counter(static_cast<double>(figures.heapPeak) / static_cast<double>(figures.clipBytes));
    state.counters["rss_peak"] = Counter(static_cast<double>(figures.residentPeak), Counter::kDefaults, Counter::kIs1024);
}

}  // namespace bench
