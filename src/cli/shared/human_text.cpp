/*
 * Makes text from files fit for printing, escaping it as a JSON string only where NeedsEscape asks
 * for it.
 */
#include "cli/shared/human_text.h"

#include "cli/shared/name_escape.h"
#include "cli/shared/text_format.h"

namespace Cli {

std::string HumanText(std::string_view text) { return NeedsEscape(text) ? JsonQuoted(text) : std::string(text); }

std::string QuotedHumanText(std::string_view text) {
    std::string human = HumanText(text);
    // Unchanged text still lacks quotes, while escaped text differs from the original and brings
    // its own.
    return human == text ? "\"" + human + "\"" : human;
}

std::string HumanPathText(const std::filesystem::path& path) { return HumanText(PathText(path)); }

}  // namespace Cli
