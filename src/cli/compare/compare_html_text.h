#pragma once
// Text from the user's files as the compare page shows it: never markup, never longer than a label.

#include <cstddef>
#include <string>
#include <string_view>

namespace Cli {

// `text` with &, <, >, " and ' written as character references, safe in element text and in quoted
// attribute values alike.
std::string HtmlEscaped(std::string_view text);

// A name from a file, cut to at most `most` bytes at a character boundary ("..." marks the cut), with
// control characters quoted as the human reports quote them (HumanText), then escaped.
std::string HtmlName(std::string_view name, std::size_t most);

}  // namespace Cli
