#pragma once
// A one-line progress display on a terminal, redrawn in place. Not thread-safe: its owner serialises.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace Cli {

struct Progress {
    std::size_t finished = 0;
    std::size_t total = 0;
    std::uintmax_t bytesFinished = 0;  // the input sizes of the files finished
    std::uintmax_t bytesTotal = 0;
    std::chrono::nanoseconds elapsed{0};   // since the run began
    std::size_t inWork = 0;                // files in work
    std::vector<std::string> namesInWork;  // the first of their names, in command-line order
};

// The names of files in work the line shows; the others are counted.
inline constexpr std::size_t kNamesInWorkShown = 3;

// "[3/10] 30%, 1m 05s left: walk.glb, run.glb, idle.glb, +2 more", cut to fit in `columns` without
// reaching the last column (where a terminal may wrap). The time left is the elapsed time scaled by the
// bytes still to do over the bytes done (by files when no finished file has a size), and is left out
// until a file has finished.
std::string ProgressText(const Progress& progress, std::size_t columns);

class ProgressLine {
public:
    // `eraseSequence`: the terminal acts on "erase to the end of the line"; otherwise what was shown
    // before is overwritten with spaces.
    ProgressLine(std::ostream& terminal, std::size_t columns, bool eraseSequence);

    void Show(const Progress& progress);
    // Blanks the line so that other output can start at the left edge.
    void Clear();

private:
    std::ostream& terminal_;
    std::size_t columns_;
    bool eraseSequence_;
    std::size_t shownColumns_ = 0;  // columns the line takes now; 0 when it is blank
};

}  // namespace Cli
