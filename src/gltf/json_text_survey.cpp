#include "gltf/json_text_survey.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "gltf/json_write_allocator.h"

namespace gltf::parse {
namespace {

// The document parse's flags, with numbers handed over as text so that none is converted here.
constexpr unsigned kSurveyFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                                  rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseNumbersAsStringsFlag;

bool IsFloatingPointText(std::string_view number) { return number.find_first_of(".eE") != std::string_view::npos; }

// rapidjson keeps an integer that fits a 64-bit integer as one; any other number becomes a double.
bool ConvertedToDouble(std::string_view number) {
    if (IsFloatingPointText(number)) {
        return true;
    }
    const bool negative = number.front() == '-';
    const std::string_view digits = number.substr(negative ? 1 : 0);
    const std::string_view largest = negative ? "9223372036854775808" : "18446744073709551615";
    return digits.size() > largest.size() || (digits.size() == largest.size() && digits > largest);
}

// The parts of a number's text that decide how rapidjson converts it.
struct NumberShape {
    std::size_t significantDigits = 0;  // from the first non-zero digit on, the decimal point skipped
    std::size_t fractionDigits = 0;
    bool hasExponent = false;
    // The power of ten of the first significant digit (the value is d.ddd times ten to it), with the
    // written exponent saturated at a million either way.
    long long scale = 0;
};

NumberShape ShapeOf(std::string_view number) {
    constexpr long long kSaturated = 1000000;
    NumberShape shape;
    const std::size_t exponentMark = number.find_first_of("eE");
    shape.hasExponent = exponentMark != std::string_view::npos;
    long long integerDigits = 0;
    long long digits = 0;
    long long firstSignificant = 0;
    bool afterPoint = false;
    for (const char c : number.substr(0, exponentMark)) {
        if (c == '.') {
            afterPoint = true;
        } else if (c >= '0' && c <= '9') {
            if (afterPoint) {
                ++shape.fractionDigits;
            } else {
                ++integerDigits;
            }
            if (shape.significantDigits > 0 || c != '0') {
                firstSignificant = shape.significantDigits == 0 ? digits : firstSignificant;
                ++shape.significantDigits;
            }
            ++digits;
        }
    }
    long long exponent = 0;
    if (shape.hasExponent) {
        std::string_view written = number.substr(exponentMark + 1);
        const bool negative = !written.empty() && written.front() == '-';
        if (!written.empty() && (written.front() == '-' || written.front() == '+')) {
            written.remove_prefix(1);
        }
        for (const char c : written) {
            exponent = std::min(exponent * 10 + (c - '0'), kSaturated);
        }
        exponent = negative ? -exponent : exponent;
    }
    shape.scale = exponent + integerDigits - firstSignificant - 1;
    return shape;
}

// rapidjson converts a double exactly when it has at most 17 significant digits and a scale within
// 10^±300; with more digits it may round wrongly (and digits that begin with 18446744073709551615 and
// go on with 5 to 9 wrap its 64-bit significand to zero), and near the ends of the range it looks up
// powers of ten outside its table. A zero takes the exact path only while its power of ten stays within
// 10^-22, which more fraction digits or an exponent can break; its significand is zero otherwise.
bool IsMisread(std::string_view number) {
    constexpr std::size_t kExactDigits = 17;
    constexpr long long kExactScale = 300;
    constexpr std::size_t kExactZeroFractionDigits = 22;
    const NumberShape shape = ShapeOf(number);
    if (shape.significantDigits == 0) {
        return shape.hasExponent || shape.fractionDigits > kExactZeroFractionDigits;
    }
    return ConvertedToDouble(number) &&
           (shape.significantDigits > kExactDigits || shape.scale < -kExactScale || shape.scale > kExactScale);
}

class Surveyor : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Surveyor> {
public:
    explicit Surveyor(const rapidjson::MemoryStream& stream) : stream_(stream) {}

    // Keys arrive here too.
    bool String(const char*, rapidjson::SizeType length, bool) { return AddBlocks(std::size_t{length} + 1, 1); }
    bool EndObject(rapidjson::SizeType members) { return AddBlocks(members, sizeof(rapidjson::Value::Member)); }
    bool EndArray(rapidjson::SizeType elements) { return AddBlocks(elements, sizeof(rapidjson::Value)); }

    // Called once the stream has passed the number, so it starts `length` bytes back.
    bool RawNumber(const char* number, rapidjson::SizeType length, bool) {
        if (IsMisread(std::string_view(number, length))) {
            survey.misreadNumbers.push_back({stream_.Tell() - length, length});
        }
        return true;
    }

    JsonTextSurvey survey;

private:
    // `count` times `size` bytes, rounded up to the pool's 8-byte alignment.
    bool AddBlocks(std::size_t count, std::size_t size) {
        constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
        std::size_t& bytes = survey.poolBytes;
        if (count != 0 && size > (kMax - 7) / count) {
            bytes = kMax;
            return true;
        }
        const std::size_t block = (count * size + 7) / 8 * 8;
        bytes = block > kMax - bytes ? kMax : bytes + block;
        return true;
    }

    const rapidjson::MemoryStream& stream_;
};

// Appends the shortest text that converts to the same double as `number` (at most 17 significant
// digits, which rapidjson converts exactly), keeping it a floating-point text when `number` was one.
// False when the value lies outside the range of a double.
bool AppendExactNumber(std::string_view number, std::vector<std::byte>& out) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range && ShapeOf(number).scale < 0) {
        // Below the smallest double: zero of the number's sign, as rapidjson reads it.
        value = number.front() == '-' ? -0.0 : 0.0;
    } else if (error != std::errc{} || end != number.data() + number.size()) {
        return false;
    }
    // The longest shortest text is "-1.2345678901234567e-308".
    std::array<char, 32> buffer{};
    const auto [last, writeError] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (writeError != std::errc{}) {
        return false;
    }
    std::string_view text(buffer.data(), static_cast<std::size_t>(last - buffer.data()));
    const auto append = [&out](std::string_view part) {
        std::transform(part.begin(), part.end(), std::back_inserter(out), [](char c) { return static_cast<std::byte>(c); });
    };
    append(text);
    if (IsFloatingPointText(number) && !IsFloatingPointText(text)) {
        append(".0");
    }
    return true;
}

}  // namespace

bool OnlyWhitespaceFrom(std::span<const std::byte> text, std::size_t offset) {
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size())), text.end(),
                       [](std::byte b) {
                           return b == std::byte{' '} || b == std::byte{'\t'} || b == std::byte{'\n'} ||
                                  b == std::byte{'\r'};
                       });
}

std::optional<JsonTextSurvey> SurveyJsonText(std::span<const std::byte> text) {
    rapidjson::MemoryStream stream(reinterpret_cast<const char*>(text.data()), text.size());
    Surveyor surveyor(stream);
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JsonWriteAllocator> reader;
    if (reader.Parse<kSurveyFlags>(stream, surveyor).IsError() || !OnlyWhitespaceFrom(text, stream.Tell())) {
        return std::nullopt;
    }
    return std::move(surveyor.survey);
}

std::optional<std::vector<std::byte>> RewriteMisreadNumbers(std::span<const std::byte> text,
                                                            const std::vector<NumberSpan>& numbers) {
    std::vector<std::byte> rewritten;
    rewritten.reserve(text.size() + 2 * numbers.size());
    std::size_t copied = 0;
    for (const NumberSpan& number : numbers) {
        rewritten.insert(rewritten.end(), text.begin() + static_cast<std::ptrdiff_t>(copied),
                         text.begin() + static_cast<std::ptrdiff_t>(number.offset));
        const std::string_view digits(reinterpret_cast<const char*>(text.data()) + number.offset, number.length);
        if (!AppendExactNumber(digits, rewritten)) {
            return std::nullopt;
        }
        copied = number.offset + number.length;
    }
    rewritten.insert(rewritten.end(), text.begin() + static_cast<std::ptrdiff_t>(copied), text.end());
    return rewritten;
}

}  // namespace gltf::parse
