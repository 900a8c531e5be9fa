/*
 * Keeps names and paths on one line of terminal output: text with control characters is shown as a
 * JSON string, other text unchanged.
 */
#include "cli/human_text.h"

#include <algorithm>

#include "cli/json_text.h"
#include "cli/text_format.h"

namespace cli {
namespace {

// The characters JSON escapes beyond the quote and the backslash.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }

}  // namespace

std::string HumanText(std::string_view text) {
    if (std::none_of(text.begin(), text.end(), IsControl)) {
        return std::string(text);
    }
    return JsonQuoted(text);
}

std::string QuotedHumanText(std::string_view text) {
    std::string human = HumanText(text);
    // A changed text came back from JsonQuoted with its quotes already on, so quotes are added
    // only to an unchanged one.
    return human == text ? "\"" + human + "\"" : human;
}

std::string HumanPathText(const std::filesystem::path& path) { return HumanText(PathText(path)); }

}  // namespace cli
