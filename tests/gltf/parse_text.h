#pragma once
// Shorthands for parsing inputs written inline in the tests.

#include <string>
#include <string_view>

#include "gltf/parser.h"
#include "support/bytes.h"

namespace gltf_test {

inline gltf::ParseResult ParseText(std::string_view text, const gltf::ExtrasParseCallback& extras = {}) {
    return gltf::Parse(fixture::AsBytes(text), extras);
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
