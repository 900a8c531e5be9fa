#pragma once
// The face target a name that no face target has was most likely meant for: capture tools and
// exporters write the same targets with other letter cases, separators and side suffixes.

#include <optional>
#include <string>
#include <string_view>

namespace Cli {

// `name` in lower case without the separators _ - . and blank, its side suffix spelt out: a final
// "left", an upper-case L or an l after a separator all end it in "left" (right alike), so that
// "eyeBlink_L", "eyeBlinkL" and "EyeBlinkLeft" are one form.
std::string NormalizedTargetName(std::string_view name);

// The face target whose normalised form is that of `name`, else the one nearest to it within one edit
// (two for forms of eight letters or more), the first in slot order on a tie; nothing when none is that
// near, or when `name` is itself a face target.
std::optional<std::string_view> NearestFaceName(std::string_view name);

}  // namespace Cli
