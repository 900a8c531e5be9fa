/*
 * Builds the progress text and redraws it over itself on one terminal line. ProgressText puts
 * together the counts, the estimated time and the names in work, then cuts the result by display
 * columns, not bytes, decoding the UTF-8 to measure it. ProgressLine remembers how many columns it
 * last drew, so that a shorter text or Clear can blank what is left of the old one.
 */
#include "cli/optimize/progress_line.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>

namespace Cli {
namespace {

// Below this a terminal's reported width is taken for a mistake.
constexpr std::size_t kFewestColumns = 20;
// Erases from the cursor to the right edge, so it is sent after the new text or after a carriage
// return.
constexpr const char* kEraseToLineEnd = "\x1b[K";

// The code point whose UTF-8 sequence starts at `text[index]`, and the index after it.
char32_t DecodeAt(const std::string& text, std::size_t& index) {
    const auto lead = static_cast<unsigned char>(text[index]);
    // The lead byte alone gives the length. Continuation bytes are not checked, so malformed text
    // yields some code point but still moves the index forward.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For C3 A9 that gives 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t next = 1; next < length && index + next < text.size(); ++next) {
        point = (point << 6) | (static_cast<unsigned char>(text[index + next]) & 0x3F);
    }
    // A sequence cut off by the end of the text must not push the index past it.
    index = std::min(index + length, text.size());
    return point;
}

// East Asian wide and fullwidth characters and emoji take two columns of a terminal.
std::size_t ColumnsOf(char32_t point) {
    const bool wide = (point >= 0x1100 && point <= 0x115F) || (point >= 0x2E80 && point <= 0xA4CF) ||
                      (point >= 0xAC00 && point <= 0xD7A3) || (point >= 0xF900 && point <= 0xFAFF) ||
                      (point >= 0xFE30 && point <= 0xFE4F) || (point >= 0xFF00 && point <= 0xFF60) ||
                      (point >= 0xFFE0 && point <= 0xFFE6) || (point >= 0x1F300 && point <= 0x1FAFF) ||
                      (point >= 0x20000 && point <= 0x3FFFD);
    return wide ? 2 : 1;
}

// Cuts `text` after its last whole character within `most` columns; returns the columns it takes.
std::size_t CutToColumns(std::string& text, std::size_t most) {
    std::size_t columns = 0;
    std::size_t index = 0;
    while (index < text.size()) {
        std::size_t next = index;
        const std::size_t width = ColumnsOf(DecodeAt(text, next));
        // A wide character with only one column left is dropped whole, so the result may be one
        // column short of `most`.
        if (columns + width > most) {
            text.resize(index);
            break;
        }
        columns += width;
        index = next;
    }
    return columns;
}

// Assumes the rest goes at the average pace so far: with 20 of 60 MB done after 10 s, 10 * 40 / 20
// gives 20 s. Before any file has finished there is no pace to go by.
std::optional<double> SecondsLeft(const Progress& progress) {
    const double elapsed = std::chrono::duration<double>(progress.elapsed).count();
    if (progress.finished == 0 || elapsed <= 0) {
        return std::nullopt;
    }
    if (progress.bytesFinished > 0) {
        // The sizes are unsigned, so a finished sum above the total would wrap to a huge number
        // without this test.
        const std::uintmax_t left =
            progress.bytesTotal > progress.bytesFinished ? progress.bytesTotal - progress.bytesFinished : 0;
        return elapsed * static_cast<double>(left) / static_cast<double>(progress.bytesFinished);
    }
    const std::size_t left = progress.total > progress.finished ? progress.total - progress.finished : 0;
    return elapsed * static_cast<double>(left) / static_cast<double>(progress.finished);
}

std::string TwoDigits(long long value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// "45s", "3m 05s", "2h 07m".
std::string TimeText(double seconds) {
    // Rounded up before the unit is chosen: 0.2 s shows as 1s, and 59.5 s becomes 60 and shows as
    // "1m 00s", not "60s".
    const auto whole = static_cast<long long>(std::ceil(seconds));
    if (whole < 60) {
        return std::to_string(whole) + "s";
    }
    if (whole < 3600) {
        return std::to_string(whole / 60) + "m " + TwoDigits(whole % 60) + "s";
    }
    // Seconds are dropped from an hour on: 7620 gives 2 hours and 420 / 60 = 7 minutes, "2h 07m".
    return std::to_string(whole / 3600) + "h " + TwoDigits(whole % 3600 / 60) + "m";
}

}  // namespace

std::string ProgressText(const Progress& progress, std::size_t columns) {
    std::string text = "[" + std::to_string(progress.finished) + "/" + std::to_string(progress.total) + "] ";
    // Whole-number division rounds down, so 199 of 200 shows 99% and 100% waits for the last file.
    // An empty run counts as complete, which also avoids dividing by zero.
    text += std::to_string(progress.total == 0 ? 100 : progress.finished * 100 / progress.total) + "%";
    if (const std::optional<double> left = SecondsLeft(progress)) {
        text += ", " + TimeText(*left) + " left";
    }
    // The list may hold fewer names than there are files in work. With five in work and three
    // names, three are shown and the rest become "+2 more".
    const std::size_t shown = std::min({progress.namesInWork.size(), progress.inWork, kNamesInWorkShown});
    for (std::size_t index = 0; index < shown; ++index) {
        text += (index > 0 ? ", " : ": ") + progress.namesInWork[index];
    }
    if (progress.inWork > shown) {
        text += (shown > 0 ? ", +" : ": +") + std::to_string(progress.inWork - shown) + " more";
    }
    // One column is kept free: 80 columns allow 79 of text.
    CutToColumns(text, std::max(columns, kFewestColumns) - 1);
    return text;
}

ProgressLine::ProgressLine(std::ostream& terminal, std::size_t columns, bool eraseSequence)
    : terminal_(terminal), columns_(columns), eraseSequence_(eraseSequence) {}

void ProgressLine::Show(const Progress& progress) {
    std::string text = ProgressText(progress, columns_);
    // Called mostly for the width it returns. It cuts further only on a terminal narrower than 19
    // columns, where ProgressText still assumes its minimum.
    const std::size_t width = CutToColumns(text, columns_);
    terminal_ << '\r' << text;
    if (eraseSequence_) {
        terminal_ << kEraseToLineEnd;
    } else if (shownColumns_ > width) {
        // Without the erase sequence, going from 40 columns to 30 writes 10 spaces over the old
        // tail, then the text again so that the cursor ends right behind it.
        terminal_ << std::string(shownColumns_ - width, ' ') << '\r' << text;
    }
    terminal_.flush();
    shownColumns_ = width;
}

void ProgressLine::Clear() {
    // Nothing is drawn, so nothing is written; repeated calls are harmless.
    if (shownColumns_ == 0) {
        return;
    }
    if (eraseSequence_) {
        terminal_ << '\r' << kEraseToLineEnd;
    } else {
        terminal_ << '\r' << std::string(shownColumns_, ' ') << '\r';
    }
    terminal_.flush();
    shownColumns_ = 0;
}

}  // namespace Cli
