#pragma once
// The one way every name the command writes (a file name, a name read from a file) is escaped, in the
// JSON reports, the preview's glTF and the terminal alike: as a JSON string that is valid UTF-8 whatever
// the bytes, and that holds no character able to drive a terminal or reorder the text around it.

#include <string>
#include <string_view>

namespace Cli {

// The bytes as a JSON string, quotes included. Besides the quote and the backslash, these are escaped:
// - each byte that does not belong to a valid UTF-8 character, as the four characters \xHH (a JSON
//   string cannot hold the byte itself; in JSON text the backslash is doubled, "\\xFF");
// - the C0 controls, DEL, the C1 controls (U+0080 to U+009F) and the bidirectional embeddings,
//   overrides and isolates (U+202A to U+202E, U+2066 to U+2069), as \uXXXX (\b, \f, \n, \r and \t in
//   their short forms), so that parsing the JSON gives the name back.
// Every other character is written as it is. Hexadecimal digits are upper case.
std::string JsonQuoted(std::string_view bytes);

// Whether JsonQuoted escapes anything in the bytes other than a quote or a backslash.
bool NeedsEscape(std::string_view bytes);

}  // namespace Cli
