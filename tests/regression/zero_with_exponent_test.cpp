// rapidjson's full-precision number conversion turns a zero written with a large exponent ("0e308")
// into an arbitrary value: it counts the leading zero bits of a zero significand, which is undefined.
// Such numbers must read as zeros of their sign, and stay floating-point numbers.

#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "gltf/parser.h"
#include "support/bytes.h"
#include "support/gltf_fixture.h"

namespace {

TEST(ZeroWithExponent, ReadsAsASignedZero) {
    const std::string json = R"({"asset":{"version":"2.0"},"nodes":[{"translation":[0e308,-0e100,0.000e-30]},)"
                             R"({"scale":[0E+23,-0.0e40,0e-400]}],)"
                             R"("accessors":[{"componentType":5126,"count":1,"type":"SCALAR","max":[-0.00e300]}]})";
    for (const auto& bytes : {fixture::AsBytes(json), fixture::AssembleGlb(json)}) {
        const gltf::ParseResult result = gltf::Parse(bytes);
        ASSERT_EQ(result.error, gltf::ParseError::None) << gltf::ParseErrorName(result.error);
        const std::array<float, 3> translation = result.asset.nodes[0].translation;
        const std::array<float, 3> scale = result.asset.nodes[1].scale;
        for (const auto& [value, negative] : {std::pair{translation[0], false}, std::pair{translation[1], true},
                                              std::pair{translation[2], false}, std::pair{scale[0], false},
                                              std::pair{scale[1], true}, std::pair{scale[2], false}}) {
            EXPECT_EQ(value, 0.0f);
            EXPECT_EQ(std::signbit(value), negative);
        }
        EXPECT_EQ(result.asset.accessors[0].max, std::vector<double>{-0.0});
    }
    // Still a floating-point number, so not a count.
    EXPECT_EQ(gltf::Parse(fixture::AsBytes(R"({"asset":{"version":"2.0"},"accessors":[{"componentType":5126,)"
                                           R"("count":0e30,"type":"SCALAR"}]})"))
                  .error,
              gltf::ParseError::InvalidGltf);
}

}  // namespace
