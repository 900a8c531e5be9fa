// Document-level rules: valid JSON, the "asset" member, required extensions, and the type of every
// member the parser reads.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gltf/parser.h"
#include "parse_text.h"

namespace {

using Gltf::ParseError;
using gltf_test::ParseText;
using gltf_test::WithAsset;

// Checks the rules for a document as a whole by parsing small JSON texts and comparing the error
// code alone. They go from JSON syntax through the "asset" version and required extensions to the
// type of single members. Tables of named cases run through one shared helper, while the long list
// of wrong members shares a single expected error. The last test shows what the parser leaves to
// its callers, the check that an index points at something.
struct TextCase {
    const char* name;
    std::string text;
    ParseError expected;
};

// Runs all rows even after one fails. The text in a message is cut to 200 characters, and substr
// takes a shorter text whole.
void ExpectAll(const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases) {
        EXPECT_EQ(ParseText(c.text).error, c.expected) << c.name << ": " << c.text.substr(0, 200);
    }
}

TEST(ParserJson, WholeTextMustBeOneJsonObject) {
    // The NUL is added as a string with an explicit length because a "\0" literal would be read as
    // empty. It must then be refused as extra text, not taken as the end of the input, while
    // whitespace in the same place is accepted.
    ExpectAll({
        {"unterminated", R"({"asset":{"version":"2.0"})", ParseError::InvalidJson},
        {"missing value", R"({"asset":})", ParseError::InvalidJson},
        {"trailing comma", R"({"asset":{"version":"2.0"},})", ParseError::InvalidJson},
        {"second value", WithAsset("") + " {}", ParseError::InvalidJson},
        {"NUL after the root", WithAsset("") + std::string(1, '\0'), ParseError::InvalidJson},
        {"invalid UTF-8", WithAsset(std::string(R"("nodes":[{"name":")") + "\xC3\x28" + R"("}])"), ParseError::InvalidJson},
        {"NaN literal", WithAsset(R"("nodes":[{"translation":[NaN,0,0]}])"), ParseError::InvalidJson},
        {"trailing whitespace", WithAsset("") + " \r\n\t", ParseError::None},
    });
}

TEST(ParserJson, DeepNestingDoesNotExhaustTheStack) {
    // Deep enough that a function calling itself once per bracket would be likely to run out of
    // stack, so a regression may show as a crash and not as a failed comparison.
    const std::size_t depth = 200000;
    const std::string nested = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_EQ(ParseText(WithAsset(R"("extras":)" + nested)).error, ParseError::None);
    // Nested once more under a node, since extras of objects the parser reads can take another
    // route than those on the root.
    EXPECT_EQ(ParseText(WithAsset(R"("nodes":[{"extras":)" + nested + "}]")).error, ParseError::None);
}

TEST(ParserAsset, RequiresASupportedVersion) {
    // A newer minor version is accepted by itself: "2.1" parses, because such a file may still be
    // readable as 2.0. It is minVersion that refuses, so 2.1 with minVersion 2.0 passes and with
    // minVersion 2.1 does not. The version must be a string of exactly two parts, so the number
    // 2.0, "2" and "2.0.1" all fail.
    ExpectAll({
        {"no asset", R"({"nodes":[]})", ParseError::InvalidOrMissingAsset},
        {"asset not an object", R"({"asset":5})", ParseError::InvalidOrMissingAsset},
        {"no version", R"({"asset":{"generator":"x"}})", ParseError::InvalidOrMissingAsset},
        {"numeric version", R"({"asset":{"version":2.0}})", ParseError::InvalidOrMissingAsset},
        {"2.0", R"({"asset":{"version":"2.0"}})", ParseError::None},
        {"2.1", R"({"asset":{"version":"2.1"}})", ParseError::None},
        {"1.0", R"({"asset":{"version":"1.0"}})", ParseError::InvalidOrMissingAsset},
        {"3.0", R"({"asset":{"version":"3.0"}})", ParseError::InvalidOrMissingAsset},
        {"no minor", R"({"asset":{"version":"2"}})", ParseError::InvalidOrMissingAsset},
        {"three parts", R"({"asset":{"version":"2.0.1"}})", ParseError::InvalidOrMissingAsset},
        {"garbage", R"({"asset":{"version":"two"}})", ParseError::InvalidOrMissingAsset},
        {"minVersion 2.0", R"({"asset":{"version":"2.1","minVersion":"2.0"}})", ParseError::None},
        {"minVersion 2.1", R"({"asset":{"version":"2.1","minVersion":"2.1"}})", ParseError::InvalidOrMissingAsset},
        {"minVersion not a string", R"({"asset":{"version":"2.0","minVersion":2}})", ParseError::InvalidOrMissingAsset},
    });
}

TEST(ParserExtensions, AnyRequiredExtensionRefusesTheDocument) {
    // The name of the extension makes no difference: one entry is enough to refuse the file, an
    // empty list is fine, and a name listed only under extensionsUsed is ignored. A value that is
    // not an array is a malformed member, so it gives InvalidGltf and not MissingExtension.
    ExpectAll({
        {"none required", WithAsset(R"("extensionsRequired":[])"), ParseError::None},
        {"known extension", WithAsset(R"("extensionsRequired":["KHR_mesh_quantization"])"), ParseError::MissingExtension},
        {"unknown extension", WithAsset(R"("extensionsRequired":["VENDOR_thing"])"), ParseError::MissingExtension},
        {"not an array", WithAsset(R"("extensionsRequired":"KHR_mesh_quantization")"), ParseError::InvalidGltf},
        {"only used", WithAsset(R"("extensionsUsed":["VENDOR_thing"])"), ParseError::None},
    });
}

TEST(ParserCategories, UnreadCollectionsAreNotValidated) {
    // These values have the wrong type for glTF and still pass, because the parser does not look
    // at them. The "samplers" here belong to textures, not to animations, whose samplers are
    // checked.
    EXPECT_EQ(ParseText(WithAsset(R"("scenes":5,"scene":"x","materials":{},"images":[1],"textures":null,)"
                                  R"("samplers":"s","skins":[[]],"cameras":0,"extensions":3)"))
                  .error,
              ParseError::None);
}

TEST(ParserCategories, DoubleComponentsAreUnsupported) {
    // Type 5130 has an error of its own, apart from a type such as 5124, which is plain
    // InvalidGltf in the list below.
    EXPECT_EQ(ParseText(WithAsset(R"("accessors":[{"componentType":5130,"count":1,"type":"SCALAR"}])")).error,
              ParseError::UnsupportedComponentType);
}

TEST(ParserCategories, WrongTypesAndValuesAreInvalid) {
    // Each entry goes into its own document, and adjacent literals with no comma between them form
    // one entry. The values probe the edges of the rules: 1e39 is a valid double but too large for
    // a float, 1.5 and -1 are numbers but not indices, and mode 7 is one past the last accepted.
    // Where a required member is tested, the entry leaves it out and supplies the others, so that
    // the omission is what gets refused.
    const std::vector<std::string> members = {
        // collections
        R"("nodes":5)",
        R"("nodes":[5])",
        R"("buffers":{})",
        // nodes
        R"("nodes":[{"name":3}])",
        R"("nodes":[{"mesh":-1}])",
        R"("nodes":[{"mesh":1.5}])",
        R"("nodes":[{"translation":[1,2]}])",
        R"("nodes":[{"rotation":[0,0,0,"1"]}])",
        R"("nodes":[{"scale":[1e39,1,1]}])",
        R"("nodes":[{"matrix":[1,0,0,0]}])",
        // buffers and views
        R"("buffers":[{}])",
        R"("buffers":[{"byteLength":-4}])",
        R"("buffers":[{"byteLength":4,"uri":5}])",
        R"("bufferViews":[{"byteLength":4}])",
        R"("bufferViews":[{"buffer":0}])",
        R"("bufferViews":[{"buffer":0,"byteLength":4,"byteStride":"4"}])",
        R"("bufferViews":[{"buffer":0,"byteLength":4,"target":-1}])",
        // accessors
        R"("accessors":[{"count":1,"type":"SCALAR"}])",
        R"("accessors":[{"componentType":5124,"count":1,"type":"SCALAR"}])",
        R"("accessors":[{"componentType":5126,"count":1,"type":"VEC5"}])",
        R"("accessors":[{"componentType":5126,"type":"SCALAR"}])",
        R"("accessors":[{"componentType":5126,"count":1,"type":"SCALAR","normalized":1}])",
        R"("accessors":[{"componentType":5126,"count":1,"type":"SCALAR","min":[1,"a"]}])",
        R"("accessors":[{"componentType":5126,"count":1,"type":"SCALAR","bufferView":-1}])",
        R"("accessors":[{"componentType":5126,"count":1,"type":"SCALAR","sparse":{"count":1,"values":{"bufferView":0}}}])",
        R"("accessors":[{"componentType":5126,"count":1,"type":"SCALAR","sparse":{"count":1,)"
        R"("indices":{"bufferView":0,"componentType":5126},"values":{"bufferView":1}}}])",
        // animations
        R"("animations":[{"samplers":[]}])",
        R"("animations":[{"channels":3,"samplers":[]}])",
        R"("animations":[{"channels":[{"sampler":0}],"samplers":[]}])",
        R"("animations":[{"channels":[{"sampler":0,"target":{"path":"pointer"}}],"samplers":[]}])",
        R"("animations":[{"channels":[{"sampler":0,"target":{"node":"0","path":"rotation"}}],"samplers":[]}])",
        R"("animations":[{"channels":[],"samplers":[{"output":1}]}])",
        R"("animations":[{"channels":[],"samplers":[{"input":0,"output":1,"interpolation":"SMOOTH"}]}])",
        // meshes
        R"("meshes":[{"name":"m"}])",
        R"("meshes":[{"primitives":[{}]}])",
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":"0"}}]}])",
        R"("meshes":[{"primitives":[{"attributes":{},"mode":7}]}])",
        R"("meshes":[{"primitives":[{"attributes":{},"indices":-1}]}])",
        R"("meshes":[{"primitives":[{"attributes":{},"material":"0"}]}])",
    };
    for (const std::string& member : members) {
        // The member text is the failure message, as the entries have no names.
        EXPECT_EQ(ParseText(WithAsset(member)).error, ParseError::InvalidGltf) << member;
    }
}

TEST(ParserCategories, IndicesBetweenObjectsAreNotCrossChecked) {
    // There are no meshes, buffer views or samplers here, yet the indices 7, 9 and 4 parse. A
    // negative index is refused for its type, but one past the end is kept, so code that follows
    // an index must compare it with the collection's size first.
    const Gltf::ParseResult result = ParseText(WithAsset(
        R"("nodes":[{"mesh":7}],"accessors":[{"bufferView":9,"componentType":5126,"count":1,"type":"SCALAR"}],)"
        R"("animations":[{"channels":[{"sampler":4,"target":{"node":3,"path":"scale"}}],"samplers":[]}])"));
    ASSERT_EQ(result.error, ParseError::None);
    // The numbers arrive as written, not cleared or clamped to what exists.
    EXPECT_EQ(result.asset.nodes[0].meshIndex, 7u);
    EXPECT_EQ(result.asset.accessors[0].bufferViewIndex, 9u);
    EXPECT_EQ(result.asset.animations[0].channels[0].samplerIndex, 4u);
}

}  // namespace
