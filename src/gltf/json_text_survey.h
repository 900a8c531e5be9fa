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
    // Numbers whose digits are all zeros but which carry an exponent ("0e308", "-0.0E-40"). rapidjson's
    // full-precision conversion counts the leading zero bits of their zero significand, which is
    // undefined, and returns an arbitrary value.
    std::vector<NumberSpan> zerosWithExponent;
};

// Empty when the text is not one valid JSON value (the range of numbers is not checked here).
std::optional<JsonTextSurvey> SurveyJsonText(std::span<const std::byte> text);

// Writes each listed number as a zero of its sign that converts exactly, "0.0" or "-0.0", padded with
// spaces to the number's length (every listed number is at least that long).
void RewriteZerosWithExponent(std::span<std::byte> text, const std::vector<NumberSpan>& numbers);

}  // namespace gltf::parse
