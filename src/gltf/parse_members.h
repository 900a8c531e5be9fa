#pragma once
// Typed reads of the members of one JSON object. Each returns false when the member is present but
// of the wrong type or out of range (or, for the Require forms, absent); an absent optional member
// leaves the output untouched and returns true.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gltf/json_value.h"

#include "budget/resource_budget.h"

namespace Gltf::Parsing {

// The member's value, or null when the object has no such member (or is not an object at all).
inline const JsonValue* FindMember(const JsonValue& object, const char* key) {
    if (!object.IsObject()) {
        return nullptr;
    }
    const auto member = object.FindMember(key);
    return member == object.MemberEnd() ? nullptr : &member->value;
}

// A non-negative integer that fits std::size_t.
[[nodiscard]] inline bool ToSize(const JsonValue& value, std::size_t& out) {
    if (!value.IsUint64() || value.GetUint64() > std::numeric_limits<std::size_t>::max()) {
        return false;
    }
    out = static_cast<std::size_t>(value.GetUint64());
    return true;
}

// A number that is finite as a 32-bit float.
[[nodiscard]] inline bool ToFloat(const JsonValue& value, float& out) {
    if (!value.IsNumber()) {
        return false;
    }
    const double number = value.GetDouble();
    if (!(std::fabs(number) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

[[nodiscard]] inline bool RequireSize(const JsonValue& object, const char* key, std::size_t& out) {
    const JsonValue* value = FindMember(object, key);
    return value != nullptr && ToSize(*value, out);
}

[[nodiscard]] inline bool ReadSize(const JsonValue& object, const char* key, std::size_t& out) {
    const JsonValue* value = FindMember(object, key);
    return value == nullptr || ToSize(*value, out);
}

[[nodiscard]] inline bool ReadSize(const JsonValue& object, const char* key, std::optional<std::size_t>& out) {
    const JsonValue* value = FindMember(object, key);
    if (value == nullptr) {
        return true;
    }
    std::size_t size = 0;
    if (!ToSize(*value, size)) {
        return false;
    }
    out = size;
    return true;
}

[[nodiscard]] inline bool ReadUint32(const JsonValue& object, const char* key, std::optional<std::uint32_t>& out) {
    const JsonValue* value = FindMember(object, key);
    if (value == nullptr) {
        return true;
    }
    if (!value->IsUint()) {
        return false;
    }
    out = value->GetUint();
    return true;
}

[[nodiscard]] inline bool ReadBool(const JsonValue& object, const char* key, bool& out) {
    const JsonValue* value = FindMember(object, key);
    if (value == nullptr) {
        return true;
    }
    if (!value->IsBool()) {
        return false;
    }
    out = value->GetBool();
    return true;
}

// Points `out` into the document; valid while the document lives.
[[nodiscard]] inline bool RequireString(const JsonValue& object, const char* key, std::string_view& out) {
    const JsonValue* value = FindMember(object, key);
    if (value == nullptr || !value->IsString()) {
        return false;
    }
    out = std::string_view(value->GetString(), value->GetStringLength());
    return true;
}

[[nodiscard]] inline bool ReadString(const JsonValue& object, const char* key, std::optional<std::string_view>& out) {
    const JsonValue* value = FindMember(object, key);
    if (value == nullptr) {
        return true;
    }
    if (!value->IsString()) {
        return false;
    }
    out = std::string_view(value->GetString(), value->GetStringLength());
    return true;
}

// The copy is charged to the budget.
[[nodiscard]] inline bool ReadName(const JsonValue& object, std::string& out, Budget::ResourceBudget& budget) {
    std::optional<std::string_view> name;
    if (!ReadString(object, "name", name)) {
        return false;
    }
    if (name) {
        budget.Charge(name->size());
        out.assign(*name);
    }
    return true;
}

// An array of exactly N numbers, each finite as a float.
template <std::size_t N>
[[nodiscard]] bool ReadFloats(const JsonValue& object, const char* key, std::optional<std::array<float, N>>& out) {
    const JsonValue* value = FindMember(object, key);
    if (value == nullptr) {
        return true;
    }
    if (!value->IsArray() || value->Size() != N) {
        return false;
    }
    std::array<float, N> numbers{};
    for (std::size_t i = 0; i < N; ++i) {
        if (!ToFloat((*value)[static_cast<rapidjson::SizeType>(i)], numbers[i])) {
            return false;
        }
    }
    out = numbers;
    return true;
}

// An array of numbers of any length, charged to the budget.
[[nodiscard]] inline bool ReadDoubles(const JsonValue& object, const char* key, std::optional<std::vector<double>>& out,
                        Budget::ResourceBudget& budget) {
    const JsonValue* value = FindMember(object, key);
    if (value == nullptr) {
        return true;
    }
    if (!value->IsArray()) {
        return false;
    }
    std::vector<double> numbers;
    budget.ChargeArray(value->Size(), sizeof(double));
    numbers.reserve(value->Size());
    for (const JsonValue& number : value->GetArray()) {
        if (!number.IsNumber()) {
            return false;
        }
        numbers.push_back(number.GetDouble());
    }
    out = std::move(numbers);
    return true;
}

}  // namespace Gltf::Parsing
