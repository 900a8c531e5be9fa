#include "summary_reporter.h"

#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <utility>

#include "stage_benchmarks.h"

namespace bench {
namespace {

// Targets of the largest clip.
constexpr double kMaxHeapPerInputByte = 2.5;
// libdeflate's deflate against zlib's default level on the same GLB: this much faster at least, and
// an output no larger.
constexpr double kMinDeflateSpeedUp = 2.3;

const char* const kKeyedStages[] = {kLoadPlain, kLoadGzip, kImport, kReduce, kExport,
                                    kWrite,     kDeflate,  kEndToEndGzip, kEndToEndPlain};

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Text right-aligned in a column of `width`, or left-aligned when `left` is set.
std::string Column(std::string text, std::size_t width, bool left = false) {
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

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || run.run_type != Run::RT_Iteration) {
            continue;
        }
        Figures figures;
        // Reported in the benchmark's unit, milliseconds for every benchmark here.
        figures.milliseconds = run.GetAdjustedRealTime();
        for (const auto& [name, counter] : run.counters) {
            figures.counters[name] = counter.value;
        }
        figures_[run.run_name.function_name] = std::move(figures);
    }
}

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
        if (figures == nullptr) {
            return;
        }
        stages += figures->milliseconds;
    }
    const double share = stages / deflate->milliseconds;
    out << "\n" << largest.Label() << ": deflate " << Format("%.1f", deflate->milliseconds) << " ms; load (gzip) + import"
        << " + reduce + export " << Format("%.1f", stages) << " ms = " << Format("%.3f", share) << " of the deflate\n";
    if (const Figures* endToEnd = Find(kEndToEndGzip, largest)) {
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
            if (&shape == &shapes_.back()) {
                out << "  " << Verdict(ratio < kMaxHeapPerInputByte);
            }
            out << "\n";
        }
    }
}

void SummaryReporter::Finalize() {
    std::ostream& out = GetOutputStream();
    PrintCostPerKey(out);
    PrintDeflateFloor(out);
    PrintDeflateSideBySide(out);
    PrintMemory(out);
    ConsoleReporter::Finalize();
}

}  // namespace bench
