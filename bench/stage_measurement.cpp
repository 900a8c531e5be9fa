/*
 * Turns the figures collected over a benchmark's iterations into counters on its state, under the
 * names by which the summary reporter later looks several of them up.
 */
#include "stage_measurement.h"

namespace bench {

void ReportFigures(benchmark::State& state, const StageFigures& figures) {
    using benchmark::Counter;
    // Rates are taken over the measured time of all iterations; the inverted rate is the time per key.
    const double keys = static_cast<double>(figures.keys);
    state.counters["keys_per_s"] = Counter(keys, Counter::kIsIterationInvariantRate);
    // With 1000 keys and 10 iterations in 2 s the rate is 5000 keys/s, and its inverse 0.0002 s
    // per key.
    state.counters["time_per_key"] = Counter(keys, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["bytes_in"] = Counter(static_cast<double>(figures.bytesIn), Counter::kDefaults, Counter::kIs1024);
    state.counters["bytes_out"] = Counter(static_cast<double>(figures.bytesOut), Counter::kDefaults, Counter::kIs1024);
    state.counters["heap_peak"] = Counter(static_cast<double>(figures.heapPeak), Counter::kDefaults, Counter::kIs1024);
    // A 250 MB peak for a 100 MB clip gives 2.5.
    state.counters["heap_x_input"] =
        Counter(static_cast<double>(figures.heapPeak) / static_cast<double>(figures.clipBytes));
    state.counters["rss_peak"] = Counter(static_cast<double>(figures.residentPeak), Counter::kDefaults, Counter::kIs1024);
    state.counters["page_faults"] = Counter(static_cast<double>(figures.pageFaults));
}

}  // namespace bench
