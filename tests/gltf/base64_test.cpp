/*
 * Checks Gltf::DecodeBase64 against hand-written pairs, malformed strings and a round trip through
 * the fixture's encoder.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gltf/base64.h"
#include "support/bytes.h"

namespace {

TEST(Base64, DecodesWithOrWithoutPadding) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""}, {"TWFu", "Man"}, {"TWE=", "Ma"}, {"TWE", "Ma"}, {"TQ==", "M"}, {"TQ", "M"}, {"+/8=", "\xFB\xFF"},
    };
    for (const auto& [text, decoded] : cases) {
        const std::optional<std::vector<std::byte>> bytes = Gltf::DecodeBase64(text);
        ASSERT_TRUE(bytes) << text;
        EXPECT_EQ(*bytes, fixture::AsBytes(decoded)) << text;
    }
}

TEST(Base64, RejectsMalformedText) {
    // A lone "T" carries 6 bits, less than one byte. "TQ=" fails although "TQ" and "TQ==" decode:
    // padding may be absent but not partial.
    for (const char* text : {"T", "TWFuT", "TQ=", "T===", "TW!u", "TQ==TQ==", "TWFu\n", "TW-_"}) {
        EXPECT_FALSE(Gltf::DecodeBase64(text)) << text;
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    // 256 is 3 * 85 + 1, so the encoding also ends in an incomplete group.
    std::vector<std::byte> bytes(256);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::byte>(i);
    }
    EXPECT_EQ(Gltf::DecodeBase64(fixture::Base64(bytes)), bytes);
}

}  // namespace
