#include "gltf/json_text_survey.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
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

// rapidjson gathers up to 20 significant digits (leading zeros dropped, the decimal point skipped)
// into a 64-bit significand and rounds it up when the next digit is 5 or more. A zero takes its exact
// path only while its power of ten stays within 10^-22, which more fraction digits or an exponent
// can break.
bool IsMisread(std::string_view number) {
    constexpr std::string_view kLargestSignificand = "18446744073709551615";
    constexpr std::size_t kExactZeroFractionDigits = 22;
    const std::size_t exponent = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, exponent);
    std::size_t significant = 0;
    bool largest = true;
    for (const char c : mantissa) {
        if (c < '0' || c > '9' || (significant == 0 && c == '0')) {
            continue;
        }
        if (significant == kLargestSignificand.size()) {
            return largest && c >= '5';
        }
        largest = largest && c == kLargestSignificand[significant];
        ++significant;
    }
    const std::size_t point = mantissa.find('.');
    const std::size_t fractionDigits = point == std::string_view::npos ? 0 : mantissa.size() - point - 1;
    return significant == 0 && (exponent != std::string_view::npos || fractionDigits > kExactZeroFractionDigits);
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

// A zero becomes "0.0" (or "-0.0"), no longer than it was ("0e1" at the least); a
// number of 21 significant digits or more needs at most 17 and keeps its magnitude, so its shortest
// form fits too. A form that did not fit would be refused rather than spill over its neighbours.
bool RewriteNumber(std::span<std::byte> bytes) {
    const char* text = reinterpret_cast<const char*>(bytes.data());
    double value = 0.0;
    const auto [end, error] = std::from_chars(text, text + bytes.size(), value);
    if (error != std::errc{} || end != text + bytes.size()) {
        return false;
    }
    std::array<char, 32> written{};
    const auto [last, writeError] = std::to_chars(written.data(), written.data() + written.size() - 2, value);
    if (writeError != std::errc{}) {
        return false;
    }
    std::size_t length = static_cast<std::size_t>(last - written.data());
    const auto floating = [](std::string_view number) { return number.find_first_of(".eE") != std::string_view::npos; };
    if (floating(std::string_view(text, bytes.size())) && !floating(std::string_view(written.data(), length))) {
        written[length++] = '.';
        written[length++] = '0';
    }
    if (length > bytes.size()) {
        return false;
    }
    std::fill(bytes.begin(), bytes.end(), std::byte{' '});
    std::transform(written.data(), written.data() + length, bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
    return true;
}

}  // namespace

std::optional<JsonTextSurvey> SurveyJsonText(std::span<const std::byte> text) {
    rapidjson::MemoryStream stream(reinterpret_cast<const char*>(text.data()), text.size());
    Surveyor surveyor(stream);
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JsonWriteAllocator> reader;
    if (reader.Parse<kSurveyFlags>(stream, surveyor).IsError()) {
        return std::nullopt;
    }
    return std::move(surveyor.survey);
}

bool RewriteMisreadNumbers(std::span<std::byte> text, const std::vector<NumberSpan>& numbers) {
    return std::all_of(numbers.begin(), numbers.end(),
                       [text](const NumberSpan& number) { return RewriteNumber(text.subspan(number.offset, number.length)); });
}

}  // namespace gltf::parse
