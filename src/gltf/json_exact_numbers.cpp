#include "gltf/json_exact_numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace Gltf::Parsing {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a number that from_chars finds out of range lies below the doubles rather than above them:
// its first non-zero digit sits right of the decimal point once the exponent is applied. The exponent
// saturates, which cannot change its sign.
bool IsBelowDoubles(std::string_view text) {
    std::size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    long long order = 0;  // the power of ten of the first non-zero digit, before the exponent
    bool found = false;
    long long integerDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++integerDigits) {
        if (!found && text[i] != '0') {
            found = true;
            order = -integerDigits;  // corrected by the count of integer digits below
        }
    }
    if (found) {
        order += integerDigits - 1;
    }
    if (i < text.size() && text[i] == '.') {
        long long position = 0;
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            ++position;
            if (!found && text[i] != '0') {
                found = true;
                order = -position;
            }
        }
    }
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
            ++i;
        }
        // A decimal exponent beyond any text's digit count, so every larger one gives order + exponent
        // the same sign; max / 20 leaves room for one more digit (× 10 + 9) and for adding order.
        constexpr long long kSaturation = std::numeric_limits<long long>::max() / 20;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            exponent = exponent < kSaturation ? exponent * 10 + (text[i] - '0') : kSaturation;
        }
        exponent = negative ? -exponent : exponent;
    }
    return order + exponent < 0;
}

}  // namespace

bool ParseInteger(std::string_view text, std::int64_t& signedOut, std::uint64_t& unsignedOut, bool& isSigned) {
    if (text.find_first_of(".eE") != std::string_view::npos) {
        return false;
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    isSigned = !text.empty() && text[0] == '-';
    const std::from_chars_result result =
        isSigned ? std::from_chars(first, last, signedOut) : std::from_chars(first, last, unsignedOut);
    return result.ec == std::errc{} && result.ptr == last;
}

bool ToExactDouble(std::string_view text, double& out) {
    const char* last = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), last, out, std::chars_format::general);
    if (result.ec == std::errc{} && result.ptr == last) {
        return true;
    }
    if (result.ec == std::errc::result_out_of_range && IsBelowDoubles(text)) {
        out = text[0] == '-' ? -0.0 : 0.0;
        return true;
    }
    return false;
}

}  // namespace Gltf::Parsing
