/*
 * Passes each group of runs to the console reporter while copying its times and counters into a
 * map keyed by benchmark name, then, when the library ends the session, prints summary sections
 * computed from that map. The sections find their figures by stage and shape and leave out or dash
 * what was not measured, so a filtered run still gives a summary. The shapes must run from
 * smallest to largest, because the first and last of them decide where targets apply. A missed
 * target changes only the printed text.
 */
#include "summary_reporter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <thread>
#include <utility>

#include <zlib.h>

#include "cli/shared/parallel_gzip.h"
#include "command_benchmarks.h"
#include "stage_benchmarks.h"

namespace bench {
namespace {

// Targets of the largest clip.
constexpr double kMaxHeapPerInputByte = 2.5;
// libdeflate's deflate against zlib's default level on the same GLB: this much faster at least, and
// an output no larger.
constexpr double kMinDeflateSpeedUp = 2.3;
// The library's one call on one thread against the single-threaded floor of the same file, on every
// clip but the smallest.
constexpr double kMaxLibraryPerFloor = 1.25;
// The command on every core against the floor, on the largest clip.
constexpr double kMaxCommandPerFloor = 1.0;
constexpr double kMinBatchFilesPerSecond = 4500.0;
// zlib's deflate state at the chunks' settings (window 15, memLevel 8): window, hash chains and
// pending buffer, 256 KiB, and the state itself. zlib takes it with malloc, which the heap count does
// not see.
constexpr double kZlibStateBytes = 256.0 * 1024 + 6.0 * 1024;

// Rows of the cost-per-key table, in print order. A stage listed here must report time_per_key,
// because the table reads that counter with at(), which throws when it is absent.
const char* const kKeyedStages[] = {kLoadPlain,       kLoadGzip,     kImport,        kReduce,
                                    kReduceParallel,  kExport,       kWrite,         kDeflate,
                                    kDeflateParallel, kEndToEndGzip, kEndToEndPlain, kFloor};

double MiB(double bytes) { return bytes / (1024.0 * 1024.0); }

// The format must hold exactly one conversion, for a double. Results longer than 63 characters are
// cut.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Text right-aligned in a column of `width`, or left-aligned when `left` is set.
std::string Column(std::string text, std::size_t width, bool left = false) {
    // Keeps the unsigned subtraction below from wrapping to a huge length; text that is too long
    // widens its column instead of being cut.
    if (text.size() >= width) {
        return text;
    }
    const std::string padding(width - text.size(), ' ');
    return left ? text + padding : padding + text;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

// Many counters per run: one column each. Colour only on a terminal, so saved output stays plain.
SummaryReporter::SummaryReporter(std::vector<ClipShape> shapes)
    : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular), shapes_(std::move(shapes)) {}

// Called by the library several times, as results come in, so figures_ grows from call to call and
// a later run of the same name replaces the earlier one.
void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // With repetitions the median, reported after the repetitions, stands for the benchmark.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // Failed runs and the other aggregates, such as mean and standard deviation, are left out.
        // For repetitions of 10, 11 and 15 ms the map holds 15 after the last of them, until the
        // median 11 replaces it.
        if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) {
            continue;
        }
        Figures figures;
        // Reported in the benchmark's unit, milliseconds for every benchmark here.
        figures.milliseconds = run.GetAdjustedRealTime();
        for (const auto& [name, counter] : run.counters) {
            figures.counters[name] = counter.value;
        }
        // function_name leaves out suffixes such as the manual-time marker, so the key matches the
        // string Find builds.
        figures_[run.run_name.function_name] = std::move(figures);
    }
}

// Returns null for a benchmark that was filtered out or failed, so callers test the result before
// using it. The pointer leads into figures_ and stays valid while the map keeps that entry.
const SummaryReporter::Figures* SummaryReporter::Find(const std::string& stage, const ClipShape& shape) const {
    const auto found = figures_.find(stage + "/" + shape.Label());
    return found != figures_.end() ? &found->second : nullptr;
}

void SummaryReporter::PrintCostPerKey(std::ostream& out) const {
    out << "\nns per input key (linear growth: the largest clip costs about what the smallest does per key)\n";
    std::string header = Column("", 18);
    for (const ClipShape& shape : shapes_) {
        header += Column(shape.Label(), 18);
    }
    out << header << "   largest/smallest\n";
    for (const char* stage : kKeyedStages) {
        std::string line = Column(stage, 18, true);
        double first = 0.0;
        double last = 0.0;
        bool measured = false;
        for (const ClipShape& shape : shapes_) {
            const Figures* figures = Find(stage, shape);
            measured = measured || figures != nullptr;
            const double perKey = figures != nullptr ? figures->counters.at("time_per_key") * 1e9 : 0.0;
            line += Column(figures != nullptr ? Format("%.2f", perKey) : "-", 18);
            // first keeps the earliest non-zero cost, while last follows each shape and falls back
            // to 0 when one is missing. Costs of 40, 44 and 50 give 1.25; without the final shape
            // no ratio is printed.
            first = first == 0.0 ? perKey : first;
            last = perKey;
        }
        if (!measured) {
            continue;
        }
        if (first > 0.0 && last > 0.0) {
            line += Format("   %.2f", last / first);
        }
        out << line << "\n";
    }
}

// Shows how far the deflate dominates the largest clip, by setting the other stages' summed time
// against it.
void SummaryReporter::PrintDeflateFloor(std::ostream& out) const {
    if (shapes_.empty()) {
        return;
    }
    const ClipShape& largest = shapes_.back();
    const Figures* deflate = Find(kDeflate, largest);
    if (deflate == nullptr || deflate->milliseconds <= 0.0) {
        return;
    }
    double stages = 0.0;
    for (const char* stage : {kLoadGzip, kImport, kReduce, kExport}) {
        const Figures* figures = Find(stage, largest);
        // A partial sum would understate the share, so one missing stage ends the section.
        if (figures == nullptr) {
            return;
        }
        stages += figures->milliseconds;
    }
    const double share = stages / deflate->milliseconds;
    out << "\n" << largest.Label() << ": deflate " << Format("%.1f", deflate->milliseconds) << " ms; load (gzip) + import"
        << " + reduce + export " << Format("%.1f", stages) << " ms = " << Format("%.3f", share) << " of the deflate\n";
    if (const Figures* endToEnd = Find(kEndToEndGzip, largest)) {
        // The two times come from separate benchmarks, so the remainder is an estimate and nothing
        // stops it from going negative. 1000 ms end to end with an 800 ms deflate gives 0.250.
        const double rest = (endToEnd->milliseconds - deflate->milliseconds) / deflate->milliseconds;
        out << largest.Label() << ": end to end " << Format("%.1f", endToEnd->milliseconds)
            << " ms; everything but the deflate (file writes and flush included) = " << Format("%.3f", rest)
            << " of the deflate\n";
    }
}

void SummaryReporter::PrintDeflateSideBySide(std::ostream& out) const {
    if (shapes_.empty()) {
        return;
    }
    const ClipShape& largest = shapes_.back();
    const Figures* libdeflate = Find(kDeflateLibdeflate, largest);
    const Figures* zlib = Find(kDeflateZlib, largest);
    if (libdeflate == nullptr || zlib == nullptr || libdeflate->milliseconds <= 0.0) {
        return;
    }
    // zlib's time is on top, so a larger value favours libdeflate: 900 ms against 360 ms is 2.50.
    const double speedUp = zlib->milliseconds / libdeflate->milliseconds;
    const double libdeflateBytes = libdeflate->counters.at("bytes_out");
    const double zlibBytes = zlib->counters.at("bytes_out");
    const double sizeRatio = libdeflateBytes / zlibBytes;
    out << "\n" << largest.Label() << ": deflate of the " << Format("%.0f", libdeflate->counters.at("bytes_in"))
        << "-byte GLB side by side\n";
    out << Column("zlib, default level", 24, true) << Column(Format("%.1f", zlib->milliseconds), 10) << " ms"
        << Column(Format("%.0f", zlibBytes), 12) << " bytes\n";
    out << Column("libdeflate, level 6", 24, true) << Column(Format("%.1f", libdeflate->milliseconds), 10) << " ms"
        << Column(Format("%.0f", libdeflateBytes), 12) << " bytes\n";
    // Verdicts use the unrounded values: a speed-up of 2.2996 prints as 2.30 and is still missed.
    out << "libdeflate " << Format("%.2f", speedUp) << "x as fast (target at least " << kMinDeflateSpeedUp
        << "): " << Verdict(speedUp >= kMinDeflateSpeedUp) << "; its output " << Format("%.4f", sizeRatio)
        << " of zlib's (target at most 1): " << Verdict(sizeRatio <= 1.0) << "\n";
}

void SummaryReporter::PrintMemory(std::ostream& out) const {
    out << "\nend-to-end heap peak as a multiple of the decompressed input (target below " << kMaxHeapPerInputByte
        << " on the largest clip)\n";
    for (const ClipShape& shape : shapes_) {
        for (const char* stage : {kEndToEndGzip, kEndToEndPlain}) {
            const Figures* figures = Find(stage, shape);
            if (figures == nullptr) {
                continue;
            }
            const double ratio = figures->counters.at("heap_x_input");
            out << Column(shape.Label() + " " + stage, 36, true) << Format("%.3f", ratio);
            // Compares addresses, which works because the loop binds a reference to the element
            // itself; a copy would never match. Only the largest clip is judged here, and a ratio
            // of exactly 2.5 misses the target.
            if (&shape == &shapes_.back()) {
                out << "  " << Verdict(ratio < kMaxHeapPerInputByte);
            }
            out << "\n";
        }
    }
}

void SummaryReporter::PrintAgainstFloor(std::ostream& out) const {
    out << "\nthe library's one call on one thread against the single-threaded floor (the plain clip read whole,"
           " libdeflate level 6, written and fsynced; target at most "
        << kMaxLibraryPerFloor << " on all but the smallest clip)\n";
    for (const ClipShape& shape : shapes_) {
        const Figures* floor = Find(kFloor, shape);
        if (floor == nullptr || floor->milliseconds <= 0.0) {
            continue;
        }
        out << Column(shape.Label(), 18, true) << "floor " << Column(Format("%.1f", floor->milliseconds), 8) << " ms";
        for (const char* stage : {kEndToEndPlain, kEndToEndGzip}) {
            if (const Figures* call = Find(stage, shape)) {
                const double ratio = call->milliseconds / floor->milliseconds;
                out << "   " << stage << " " << Format("%.1f", call->milliseconds) << " ms = " << Format("%.2f", ratio)
                    << "x";
                // A pointer comparison, not a text one: stage was copied from this same constant.
                // The gzip call is shown without a verdict, and with a single shape none is
                // printed, as that shape is also the front. A floor of 400 ms and a call of 500 ms
                // give 1.25, which still passes.
                if (stage == kEndToEndPlain && &shape != &shapes_.front()) {
                    out << " " << Verdict(ratio <= kMaxLibraryPerFloor);
                }
            }
        }
        out << "\n";
    }
}

void SummaryReporter::PrintCommand(std::ostream& out) const {
    // hardware_concurrency may return 0 when the count is unknown.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    out << "\nthe command's run of one plain clip in place (in this process) on 1, 2 and " << cores
        << " cores, against the floor (target at most " << kMaxCommandPerFloor << " on every core, largest clip)\n";
    for (const ClipShape& shape : shapes_) {
        const Figures* floor = Find(kFloor, shape);
        std::string line = Column(shape.Label(), 18, true);
        bool measured = false;
        for (const char* stage : {kCommandOneCore, kCommandTwoCores, kCommandAllCores}) {
            const Figures* run = Find(stage, shape);
            if (run == nullptr) {
                line += Column("-", 26);
                continue;
            }
            measured = true;
            std::string text = Format("%.1f ms", run->milliseconds);
            if (floor != nullptr && floor->milliseconds > 0.0) {
                text += Format(" (%.2fx)", run->milliseconds / floor->milliseconds);
            }
            line += Column(text, 26);
        }
        if (!measured) {
            continue;
        }
        const Figures* all = Find(kCommandAllCores, shape);
        if (&shape == &shapes_.back() && all != nullptr && floor != nullptr && floor->milliseconds > 0.0) {
            line += std::string("  ") + Verdict(all->milliseconds / floor->milliseconds <= kMaxCommandPerFloor);
        }
        out << line << "\n";
    }
}

void SummaryReporter::PrintBatch(std::ostream& out) const {
    const Figures* batch = Find(kBatch, kBatchShape);
    if (batch == nullptr || batch->milliseconds <= 0.0) {
        return;
    }
    // One iteration covers the whole batch. If it held 1000 files and took 200 ms, the rate would
    // be 5000 files a second.
    const double filesPerSecond = static_cast<double>(kBatchFiles) / (batch->milliseconds / 1000.0);
    out << "\nbatch of " << kBatchFiles << " clips of " << kBatchShape.Label() << " in place on "
        << Format("%.0f", batch->counters.at("threads")) << " threads: " << Format("%.1f", batch->milliseconds)
        << " ms, " << Format("%.0f", filesPerSecond) << " files a second (target at least "
        << Format("%.0f", kMinBatchFilesPerSecond) << "): " << Verdict(filesPerSecond >= kMinBatchFilesPerSecond)
        << "\n";
}

void SummaryReporter::PrintCommandMemory(std::ostream& out) const {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // A lone file compresses on every thread; each chunk at work holds zlib's state and an output
    // buffer of zlib's bound for the chunk.
    const double chunkBound = static_cast<double>(compressBound(static_cast<uLong>(Cli::kGzipChunkBytes)));
    // Allows for every core compressing a chunk at once: 8 cores with a chunk bound of, say, 138
    // KiB need 8 x (262 + 138) KiB = 3.125 MiB.
    const double poolBuffers = cores * (kZlibStateBytes + chunkBound);
    out << "\nthe command's heap peak on one file on " << cores << " cores against 2.5 x the decompressed clip"
        << " + the pool's buffers (" << cores << " x (zlib state " << Format("%.0f", kZlibStateBytes / 1024)
        << " KiB + chunk bound " << Format("%.1f", chunkBound / 1024) << " KiB) = " << Format("%.2f", MiB(poolBuffers))
        << " MiB; zlib's states are malloc'd, added here to the counted heap when the output is cut into chunks)\n";
    for (const ClipShape& shape : shapes_) {
        const Figures* run = Find(kCommandAllCores, shape);
        if (run == nullptr) {
            continue;
        }
        // The clip is plain, so the bytes read are also the decompressed size that the 2.5 applies
        // to.
        const double input = run->counters.at("bytes_in");
        // zlib's states exist only when the output GLB (the deflate stage's input) is cut into chunks.
        const Figures* deflate = Find(kDeflate, shape);
        // If the deflate stage was not measured, its input size is unknown and chunked stays
        // false, so the heap is judged as counted.
        const bool chunked = deflate != nullptr && cores >= Cli::kMinimumParallelChunks &&
                             deflate->counters.at("bytes_in") >= Cli::kMinimumParallelChunks * Cli::kGzipChunkBytes;
        const double heap = run->counters.at("heap_peak") + (chunked ? cores * kZlibStateBytes : 0.0);
        // The pool's buffers are allowed for even when nothing is added for zlib's states: a 100
        // MiB clip with 3 MiB of buffers may reach 253 MiB.
        const double bound = kMaxHeapPerInputByte * input + poolBuffers;
        out << Column(shape.Label(), 18, true) << Format("%.1f MiB", MiB(heap)) << " (" << Format("%.2f", heap / input)
            << "x the clip's " << Format("%.1f MiB", MiB(input)) << ") against " << Format("%.1f MiB", MiB(bound))
            << ": " << Verdict(heap <= bound) << "; resident peak " << Format("%.1f MiB", MiB(run->counters.at("rss_peak")))
            << "\n";
    }
}

// The library calls this once after the last benchmark, when figures_ is complete. The sections
// only read the map, so their order shapes just the output; the base class comes last.
void SummaryReporter::Finalize() {
    std::ostream& out = GetOutputStream();
    PrintCostPerKey(out);
    PrintDeflateFloor(out);
    PrintDeflateSideBySide(out);
    PrintMemory(out);
    PrintAgainstFloor(out);
    PrintCommand(out);
    PrintBatch(out);
    PrintCommandMemory(out);
    ConsoleReporter::Finalize();
}

}  // namespace bench
