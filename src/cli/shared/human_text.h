#pragma once
// Text taken from the user's files (their names, names inside them) as the human reports print it.

#include <filesystem>
#include <string>
#include <string_view>

namespace Cli {

// The text as it is, or, when it holds anything JsonQuoted escapes besides a quote or a backslash (a
// byte that is not UTF-8, a newline, an escape sequence, a bidirectional override), the JSON string the
// JSON reports write for it, quotes included: such a name can then neither break a report's line in two,
// nor drive the terminal, nor reorder what follows it, and is still told apart from others.
std::string HumanText(std::string_view text);

// HumanText in double quotes, for a name the report quotes: the JSON string already carries its own.
std::string QuotedHumanText(std::string_view text);

// HumanText of the path in UTF-8 (PathText).
std::string HumanPathText(const std::filesystem::path& path);

}  // namespace Cli
