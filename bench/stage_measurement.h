#pragma once
// Times one call of a stage and records the heap and resident-memory peaks it reached, then turns the
// figures of all iterations into the counters a benchmark reports.

#include <algorithm>
#include <chrono>
#include <cstddef>

#include <benchmark/benchmark.h>

#include "heap_meter/heap_meter.h"
#include "rss_meter.h"

namespace bench {

using heap_meter::LiveHeapBytes;
using heap_meter::PeakHeapMeter;

struct StageFigures {
    std::size_t keys = 0;        // input keyframes of the clip the stage works for
    std::size_t bytesIn = 0;
    std::size_t bytesOut = 0;
    std::size_t clipBytes = 0;   // the clip GLB as decompressed: the measure of the memory ratio
    std::size_t heapPeak = 0;    // highest heap held, inputs the pipeline holds at this stage included
    std::size_t residentPeak = 0;
    std::size_t pageFaults = 0;  // in the last iteration
};

// Runs stage() once as the timed part of an iteration. heapReference is the live heap count before
// the stage's inputs were made: what the stage holds is measured above it.
template <class Stage>
void MeasureStage(benchmark::State& state, StageFigures& figures, std::size_t heapReference, Stage&& stage) {
    ResetPeakResident();
    std::size_t heapPeak = 0;
    const std::size_t faultsBefore = MinorPageFaults();
    const auto start = std::chrono::steady_clock::now();
    {
        const PeakHeapMeter meter;
        stage();
        heapPeak = meter.PeakAbove(heapReference);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    figures.pageFaults = MinorPageFaults() - faultsBefore;
    figures.heapPeak = std::max(figures.heapPeak, heapPeak);
    figures.residentPeak = std::max(figures.residentPeak, PeakResidentBytes());
}

// keys_per_s and time_per_key (seconds) from the measured time, bytes in and out, the heap peak in
// bytes and as a multiple of the decompressed clip, the resident peak and the page faults.
void ReportFigures(benchmark::State& state, const StageFigures& figures);

}  // namespace bench
