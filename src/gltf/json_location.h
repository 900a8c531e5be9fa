#pragma once
// Follows the reader's events on their way to the document handler, so that a refusal can say where in
// the document it happened: in which top-level member and, when that member is an array, in which of
// its elements ("node 3"). Only those two levels are followed, so nesting costs nothing.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <rapidjson/rapidjson.h>

#include "gltf/parse_fault.h"

namespace Gltf::Parsing {

template <typename Handler>
class LocatingHandler {
public:
    using Ch = typename Handler::Ch;
    explicit LocatingHandler(Handler& inner) : inner_(inner) {}

    bool Null() { return Value(), inner_.Null(); }
    bool Bool(bool value) { return Value(), inner_.Bool(value); }
    bool Int(int value) { return Value(), inner_.Int(value); }
    bool Uint(unsigned value) { return Value(), inner_.Uint(value); }
    bool Int64(std::int64_t value) { return Value(), inner_.Int64(value); }
    bool Uint64(std::uint64_t value) { return Value(), inner_.Uint64(value); }
    bool Double(double value) { return Value(), inner_.Double(value); }
    // The only refusal of the handlers below: a number too large for a double. A refused number is not
    // counted, as the reader counts none it refuses itself.
    bool RawNumber(const Ch* text, rapidjson::SizeType length, bool copy) {
        numberRefused_ = !inner_.RawNumber(text, length, copy);
        if (!numberRefused_) {
            Value();
        }
        return !numberRefused_;
    }
    bool String(const Ch* text, rapidjson::SizeType length, bool copy) {
        return Value(), inner_.String(text, length, copy);
    }
    bool StartObject() { return Open(false), inner_.StartObject(); }
    bool StartArray() { return Open(true), inner_.StartArray(); }
    bool EndObject(rapidjson::SizeType members) { return --depth_, inner_.EndObject(members); }
    bool EndArray(rapidjson::SizeType elements) { return --depth_, inner_.EndArray(elements); }
    bool Key(const Ch* text, rapidjson::SizeType length, bool copy) {
        if (depth_ == 1) {
            keyLength_ = std::min<std::size_t>(length, key_.size());
            keyCut_ = length > key_.size();
            std::copy_n(text, keyLength_, key_.begin());
            element_.reset();
            memberIsArray_ = false;
        }
        return inner_.Key(text, length, copy);
    }

    bool NumberRefused() const { return numberRefused_; }
    // "node 3" in a collection, "element 3 of \"key\"" in another array, "\"key\"" elsewhere, or empty
    // at the root. The key is the file's: only printable ASCII of it is kept, so the reason stays plain.
    std::string Where() const {
        if (keyLength_ == 0 && !keyCut_) {
            return {};
        }
        const std::string_view key(key_.data(), keyLength_);
        const std::string_view singular = SingularName(key);
        // Directly in the member's array, the refusal is of the value after the last one counted.
        const std::optional<std::size_t> element =
            depth_ == 2 && memberIsArray_ ? std::optional<std::size_t>(element_ ? *element_ + 1 : 0) : element_;
        if (memberIsArray_ && element && singular != key) {
            return std::string(singular) + " " + std::to_string(*element);
        }
        std::string quoted = "\"";
        for (const char c : key) {
            quoted += c >= 0x20 && c < 0x7F ? c : '?';
        }
        quoted += keyCut_ ? "...\"" : "\"";
        return memberIsArray_ && element ? "element " + std::to_string(*element) + " of " + quoted : quoted;
    }

private:
    void Value() {
        if (depth_ == 2 && memberIsArray_) {
            element_ = element_ ? *element_ + 1 : 0;
        }
    }
    void Open(bool array) {
        Value();
        ++depth_;
        if (depth_ == 2) {
            memberIsArray_ = array;
        }
    }

    Handler& inner_;
    std::size_t depth_ = 0;
    std::array<char, 32> key_{};
    std::size_t keyLength_ = 0;
    bool keyCut_ = false;
    bool memberIsArray_ = false;
    std::optional<std::size_t> element_;
    bool numberRefused_ = false;
};

}  // namespace Gltf::Parsing
