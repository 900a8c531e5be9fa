/*
 * Makes text fit to stand inside HTML, in element content or quoted attributes, and shortens long
 * names for display.
 */
#include "cli/compare_html_text.h"

#include "cli/human_text.h"

namespace cli {

std::string HtmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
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

std::string HtmlName(std::string_view name, std::size_t most) {
    // Length is measured and cut before escaping, so an entity such as &amp; is never split; the
    // result can therefore be longer than `most`.
    const std::string shown = HumanText(name);
    if (shown.size() <= most) {
        return HtmlEscaped(shown);
    }
    // Cut before a UTF-8 continuation byte, never inside a character.
    std::size_t cut = most;
    // With "é" (C3 A9) and a limit of 1, the byte at 1 is a continuation, so the cut moves to 0.
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return HtmlEscaped(std::string_view(shown).substr(0, cut)) + "...";
}

}  // namespace cli
