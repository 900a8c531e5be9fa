/*
 * Prepares text for the page, with HtmlName quoting control characters first, then cutting, and
 * escaping last through HtmlEscaped.
 */
#include "cli/compare/compare_html_text.h"

#include "cli/shared/failure_text.h"
#include "cli/shared/human_text.h"

namespace Cli {

std::string HtmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    // Going byte by byte is sound for UTF-8: these five characters are ASCII and never occur
    // inside a multi-byte sequence.
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += c; break;
        }
    }
    return escaped;
}

// Escaping after the cut keeps character references whole; the result can therefore be longer than
// `most` bytes.
std::string HtmlName(std::string_view name, std::size_t most) {
    return HtmlEscaped(ShortenedName(HumanText(name), most));
}

}  // namespace Cli
