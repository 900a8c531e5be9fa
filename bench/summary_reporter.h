#pragma once
// The console output of Google Benchmark, followed by a summary that checks the pipeline's targets:
// cost per key across clip sizes (linear growth), the stages other than the deflate against the
// deflate on the largest clip, libdeflate's deflate against zlib's on the largest clip's GLB, and the
// end-to-end heap peak against the decompressed input; the library's call and the command's run against
// the single-threaded floor of the same file, the batch's files per second and the command's memory.

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "synthetic_clip.h"

namespace bench {

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // Shapes from smallest to largest, as registered.
    explicit SummaryReporter(std::vector<ClipShape> shapes);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Figures {
        double milliseconds = 0.0;  // per iteration
        std::map<std::string, double> counters;
    };
    const Figures* Find(const std::string& stage, const ClipShape& shape) const;
    void PrintCostPerKey(std::ostream& out) const;
    void PrintDeflateFloor(std::ostream& out) const;
    void PrintDeflateSideBySide(std::ostream& out) const;
    void PrintMemory(std::ostream& out) const;
    void PrintAgainstFloor(std::ostream& out) const;
    void PrintCommand(std::ostream& out) const;
    void PrintBatch(std::ostream& out) const;
    void PrintCommandMemory(std::ostream& out) const;

    std::vector<ClipShape> shapes_;
    std::map<std::string, Figures> figures_;  // by "<stage>/<shape label>"
};

}  // namespace bench
