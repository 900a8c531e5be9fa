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
    // Numbers that rapidjson's full-precision conversion gets wrong, to be converted exactly instead:
    // doubles (any number but an integer that fits 64 bits) of more than 17 significant digits, which
    // it may round to a neighbouring double or, through a wrapped significand, to an arbitrary value;
    // doubles beyond 10^300 or below 10^-300, for which it may look up powers of ten outside its table;
    // and zeros under an exponent or with more than 22 fraction digits, whose zero significand it
    // measures with an undefined count of leading zero bits.
    std::vector<NumberSpan> misreadNumbers;
};

// Whether text[offset...] is JSON whitespace only. Checking it also rejects a NUL byte a stream would
// otherwise take for the end.
bool OnlyWhitespaceFrom(std::span<const std::byte> text, std::size_t offset);

// Empty when the text is not one valid JSON value followed by whitespace only (the range of numbers is
// not checked here). Text after the root is refused before any number is replaced, since a replaced
// number could otherwise join the text after it into another number.
std::optional<JsonTextSurvey> SurveyJsonText(std::span<const std::byte> text);

// The text with each listed number (in text order) replaced by the shortest text of its exact value;
// a number written with a fraction or an exponent keeps one, so it stays a floating-point number.
// A number too small for a double becomes a zero of its sign, as rapidjson reads it; empty when one is
// too large for a double.
std::optional<std::vector<std::byte>> RewriteMisreadNumbers(std::span<const std::byte> text,
                                                            const std::vector<NumberSpan>& numbers);

}  // namespace gltf::parse
