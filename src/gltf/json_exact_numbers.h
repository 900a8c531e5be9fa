#pragma once
// Builds a rapidjson document from a reader that delivers numbers as their text, converting each text
// exactly with std::from_chars. rapidjson's own conversion gets some numbers wrong (zeros under large
// exponents or with many fraction digits, which it measures with an undefined count of leading zero
// bits; significands that wrap; some numbers of more than 17 digits; exponents past its table).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <rapidjson/document.h>

namespace Gltf::Parsing {

// The texts are JSON numbers, as the reader has checked them.
// An integer text (no fraction, no exponent) that fits 64 bits: signed when negative, else unsigned.
[[nodiscard]] bool ParseInteger(std::string_view text, std::int64_t& signedOut, std::uint64_t& unsignedOut, bool& isSigned);
// The double nearest the text's exact value; a number too small for a double is a zero of its sign.
// False when it is too large for a double.
[[nodiscard]] bool ToExactDouble(std::string_view text, double& out);

// Forwards every reader event to the document. Integers that fit 64 bits stay integers, as rapidjson
// keeps them; every other number becomes the double nearest its exact value.
template <typename Document>
class ExactNumberHandler {
public:
    using Ch = typename Document::Ch;
    explicit ExactNumberHandler(Document& document) : document_(document) {}

    bool Null() { return document_.Null(); }
    bool Bool(bool value) { return document_.Bool(value); }
    bool Int(int value) { return document_.Int(value); }
    bool Uint(unsigned value) { return document_.Uint(value); }
    bool Int64(std::int64_t value) { return document_.Int64(value); }
    bool Uint64(std::uint64_t value) { return document_.Uint64(value); }
    bool Double(double value) { return document_.Double(value); }
    bool RawNumber(const Ch* text, rapidjson::SizeType length, bool);
    bool String(const Ch* text, rapidjson::SizeType length, bool copy) { return document_.String(text, length, copy); }
    bool StartObject() { return document_.StartObject(); }
    bool Key(const Ch* text, rapidjson::SizeType length, bool copy) { return document_.Key(text, length, copy); }
    bool EndObject(rapidjson::SizeType members) { return document_.EndObject(members); }
    bool StartArray() { return document_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { return document_.EndArray(elements); }

private:
    Document& document_;
};

template <typename Document>
bool ExactNumberHandler<Document>::RawNumber(const Ch* text, rapidjson::SizeType length, bool) {
    const std::string_view number(text, length);
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
    bool isSigned = false;
    if (ParseInteger(number, signedValue, unsignedValue, isSigned)) {
        return isSigned ? document_.Int64(signedValue) : document_.Uint64(unsignedValue);
    }
    double value = 0.0;
    return ToExactDouble(number, value) && document_.Double(value);
}

}  // namespace Gltf::Parsing
