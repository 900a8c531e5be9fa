#pragma once
// One pass over a JSON text before its document is built: the size of the document's value pool, and
// the numbers rapidjson would convert wrongly.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace gltf::parse {

// Room for the pool's own header in front of the values.
inline constexpr std::size_t kPoolHeaderBytes = 64;

struct NumberSpan {
    std::size_t offset = 0;
    std::size_t length = 0;
};

struct JsonTextSurvey {
    // An upper bound of what the document places in its value pool, header included: the element block
    // of every array, the member block of every object and a copy of every string and key (rapidjson
    // keeps short strings inside the value). Numbers live inside their values. Saturates: a size that
    // does not fit fails to allocate.
    std::size_t poolBytes = kPoolHeaderBytes;
    // Numbers that rapidjson's full-precision conversion turns into arbitrary values, because the
    // significand it gathers is zero: digits that are all zeros under an exponent ("0e308") or with
    // more than 22 fraction digits, or leading digits 18446744073709551615 followed by one of 5 to 9,
    // which round the significand past 2^64 - 1.
    std::vector<NumberSpan> misreadNumbers;
};

// Empty when the text is not one valid JSON value (the range of numbers is not checked here).
std::optional<JsonTextSurvey> SurveyJsonText(std::span<const std::byte> text);

// Writes each listed number in the shortest form that converts to the same double, padded with spaces;
// a number written with a fraction or an exponent keeps one, so it stays a floating-point number.
// False when a number lies outside the range of a double, as rapidjson would also refuse it.
bool RewriteMisreadNumbers(std::span<std::byte> text, const std::vector<NumberSpan>& numbers);

}  // namespace gltf::parse
