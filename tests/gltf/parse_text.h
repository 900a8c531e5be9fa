#pragma once
// Shorthands for parsing inputs written inline in the tests.

#include <string>
#include <string_view>

#include "gltf/parser.h"
#include "support/bytes.h"

namespace gltf_test {

// With the budget the library gives content of this size.
inline Gltf::ParseResult ParseText(std::string_view text, const Gltf::ExtrasParseCallback& extras = {}) {
    Budget::ResourceBudget budget = Budget::ResourceBudget::ForContent(text.size());
    return Gltf::Parse(fixture::AsBytes(text), budget, extras);
}

// A document holding the given members after a valid "asset", e.g. R"("nodes":[{}])".
inline std::string WithAsset(std::string_view members) {
    std::string text = R"({"asset":{"version":"2.0"})";
    if (!members.empty()) {
        text += ',';
        text += members;
    }
    return text + "}";
}

}  // namespace gltf_test
