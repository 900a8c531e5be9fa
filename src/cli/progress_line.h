#pragma once
// A one-line progress display on a terminal, redrawn in place. Not thread-safe: its owner serialises.

#include <cstddef>
#include <iosfwd>
#include <string>

namespace cli {

class ProgressLine {
public:
    ProgressLine(std::ostream& terminal, std::size_t total);

    // Redraws the line as "[finished/total] name".
    void Show(std::size_t finished, const std::string& name);
    // Blanks the line so that other output can start at the left edge.
    void Clear();

private:
    std::ostream& terminal_;
    std::size_t total_;
    std::size_t shownLength_ = 0;  // characters on the line now; 0 when it is blank
};

}  // namespace cli
