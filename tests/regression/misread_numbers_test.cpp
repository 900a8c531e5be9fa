// rapidjson's full-precision conversion gets some numbers wrong. It counts the leading zero bits of
// the 64-bit significand it gathers, which is undefined when that is zero: for a zero written with a
// large exponent ("0e308") or many fraction digits, and after rounding up the significand
// 18446744073709551615 (a next digit of 5 to 9). It rounds some numbers of more than 17 significant
// digits to a neighbouring double, and for some numbers too small for a double it reads outside its
// table of powers of ten, which can crash. Every number must read as its exact value, and replacing
// one with its exact text must not join it to the text that follows into another such number.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gltf/parser.h"
#include "support/bytes.h"
#include "support/gltf_fixture.h"

namespace {

std::string WithAccessor(const std::string& count, const std::string& max) {
    return R"({"asset":{"version":"2.0"},"accessors":[{"componentType":5126,"type":"SCALAR","count":)" + count +
           R"(,"max":[)" + max + "]}]}";
}

TEST(MisreadNumbers, ReadAsTheirExactValue) {
    struct Case {
        const char* text;
        double value;
    };
    const std::vector<Case> cases = {
        {"0e308", 0.0},
        {"-0e100", -0.0},
        {"0.000e-30", 0.0},
        {"0E+300", 0.0},
        {"-0.00000000000000000000000", -0.0},
        {"0.0000000000000000000000", 0.0},
        {"184467440737095516157", 184467440737095516157.0},
        {"-1844674407370955161599e-3", -1844674407370955161599e-3},
        {"0.000184467440737095516155", 0.000184467440737095516155},
        {"18446744073709551615.5e-2", 18446744073709551615.5e-2},
        {"18446744073709551614.9", 18446744073709551614.9},
        {"-9007199254740993006e181", -9007199254740993006e181},
        {"8541399894432507300600001e-40", 8541399894432507300600001e-40},
        {"2225073858.50720100801017950701478064793994205e-33", 2225073858.50720100801017950701478064793994205e-33},
        {"0.12345678901234567e-335", 0.0},
        {"-9.007199254740993330110107700E-349", -0.0},
        {"-4.9e-324", -4.9e-324},
        {"-1e-400", -0.0},
        {"1.7976931348623157e308", 1.7976931348623157e308},
    };
    for (const Case& c : cases) {
        const std::string json = WithAccessor("1", c.text);
        for (const auto& bytes : {fixture::AsBytes(json), fixture::AssembleGlb(json)}) {
            const Gltf::ParseResult result = Gltf::Parse(bytes);
            ASSERT_EQ(result.error, Gltf::ParseError::None) << c.text << ": " << Gltf::ErrorName(result.error);
            const double read = result.asset.accessors.at(0).max->at(0);
            EXPECT_EQ(read, c.value) << c.text;
            EXPECT_EQ(std::signbit(read), std::signbit(c.value)) << c.text;
        }
    }
}

TEST(MisreadNumbers, FloatingPointNumbersStayFloatingPoint) {
    for (const char* count : {"0e30", "-0.0e99", "18446744073709551615.7e-1", "123456789012345678e1"}) {
        EXPECT_EQ(Gltf::Parse(fixture::AsBytes(WithAccessor(count, "1"))).error, Gltf::ParseError::InvalidGltf)
            << count << " is not a count";
    }
    // A 64-bit integer stays one, however many digits it has.
    const Gltf::ParseResult largest = Gltf::Parse(fixture::AsBytes(WithAccessor("18446744073709551615", "1")));
    ASSERT_EQ(largest.error, Gltf::ParseError::None);
    EXPECT_EQ(largest.asset.accessors.at(0).count, 18446744073709551615u);
    EXPECT_EQ(Gltf::Parse(fixture::AsBytes(WithAccessor("1", "184467440737095516157e300"))).error,
              Gltf::ParseError::InvalidJson)
        << "too large for a double";
}

TEST(MisreadNumbers, TextAfterTheRootIsRefused) {
    // A number read on its own must not join the text after it into another number.
    for (const char* text : {"1e-999999e-82", "4444444444444444.33333333322222222222e-8225397742e-82",
                             R"({"asset":{"version":"2.0"}} 0e308)"}) {
        EXPECT_EQ(Gltf::Parse(fixture::AssembleGlb(text)).error, Gltf::ParseError::InvalidJson) << text;
    }
}

}  // namespace
