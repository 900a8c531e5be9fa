#include "cli/progress_line.h"

#include <ostream>

namespace cli {
namespace {

// Long names are cut so that the line fits a usual terminal and never wraps.
constexpr std::size_t kWidth = 79;

}  // namespace

ProgressLine::ProgressLine(std::ostream& terminal, std::size_t total) : terminal_(terminal), total_(total) {}

void ProgressLine::Show(std::size_t finished, const std::string& name) {
    std::string text = "[";
    text += std::to_string(finished);
    text += '/';
    text += std::to_string(total_);
    text += "] ";
    text += name;
    if (text.size() > kWidth) {
        // Cut before a UTF-8 continuation byte, never inside a character.
        std::size_t cut = kWidth;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text.resize(cut);
    }
    const std::size_t previous = shownLength_;
    terminal_ << '\r' << text;
    if (previous > text.size()) {
        terminal_ << std::string(previous - text.size(), ' ') << '\r' << text;
    }
    terminal_.flush();
    shownLength_ = text.size();
}

void ProgressLine::Clear() {
    if (shownLength_ == 0) {
        return;
    }
    terminal_ << '\r' << std::string(shownLength_, ' ') << '\r';
    terminal_.flush();
    shownLength_ = 0;
}

}  // namespace cli
