#include "gltf/json_text_survey.h"

#include <algorithm>
#include <limits>
#include <string_view>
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

bool IsZeroWithExponent(std::string_view number) {
    const std::size_t exponent = number.find_first_of("eE");
    return exponent != std::string_view::npos && number.substr(0, exponent).find_first_not_of("-0.") == std::string_view::npos;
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
        if (IsZeroWithExponent(std::string_view(number, length))) {
            survey.zerosWithExponent.push_back({stream_.Tell() - length, length});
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

void RewriteZerosWithExponent(std::span<std::byte> text, const std::vector<NumberSpan>& numbers) {
    for (const NumberSpan& number : numbers) {
        const std::span<std::byte> bytes = text.subspan(number.offset, number.length);
        const std::string_view zero = bytes.front() == std::byte{'-'} ? "-0.0" : "0.0";
        std::fill(bytes.begin(), bytes.end(), std::byte{' '});
        std::transform(zero.begin(), zero.end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
    }
}

}  // namespace gltf::parse
