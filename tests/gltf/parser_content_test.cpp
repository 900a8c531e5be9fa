// What the parser puts into the document model: objects and their members, buffer bytes from data
// URIs or nowhere, and the extras callback.

#include <cmath>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gltf/parser.h"
#include "parse_text.h"
#include "support/gltf_fixture.h"

namespace {

using Gltf::ParseError;
using gltf_test::ParseText;
using gltf_test::WithAsset;

// Compares the document model the parser fills with what was written into the input. A
// builder-made document is parsed both as JSON and as a GLB and must give the same objects either
// way. Inline documents then cover optional members, matrices, data URIs and the extras callback.
// The tests assert success before they index into the asset, because the indexing that follows
// relies on it.
class ParsedContent : public ::testing::TestWithParam<fixture::Container> {};

TEST_P(ParsedContent, ObjectsArriveWithTheirMembers) {
    // What the builder returns as the mesh and animation index is used in later calls, so nodes
    // and channels can refer to objects already added.
    fixture::GltfBuilder builder;
    const std::size_t mesh = builder.AddMesh("face", {"jawOpen", "blink"});
    builder.AddNode({.name = "Hips", .translation = std::array<float, 3>{1, 2, 3},
                     .rotation = std::array<float, 4>{0, 0.6f, 0, 0.8f}, .scale = std::array<float, 3>{2, 2, 2}});
    // Gives no transform, so that the defaults can be checked further down.
    builder.AddNode({.name = "Head", .originalName = "head_joint", .mesh = mesh});
    const std::size_t animation = builder.AddAnimation("walk");
    builder.AddChannel(animation, 0, "translation", {0, 1}, {0, 0, 0, 1, 1, 1});
    builder.AddChannel(animation, 1, "rotation", {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1}, "STEP");
    // No target node is given, which must arrive as an absent index and not as node 0.
    builder.AddChannel(animation, std::nullopt, "weights", {0}, {0.5f, 0.25f}, "CUBICSPLINE");

    // The parameter picks the container; everything below must hold for both.
    const Gltf::ParseResult result = Gltf::Parse(builder.Bytes(GetParam()));
    ASSERT_EQ(result.error, ParseError::None);
    const Gltf::Asset& asset = result.asset;

    ASSERT_EQ(asset.nodes.size(), 2u);
    EXPECT_EQ(asset.nodes[0].name, "Hips");
    EXPECT_EQ(asset.nodes[0].translation, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(asset.nodes[0].rotation, (std::array<float, 4>{0, 0.6f, 0, 0.8f}));
    EXPECT_EQ(asset.nodes[0].scale, (std::array<float, 3>{2, 2, 2}));
    EXPECT_FALSE(asset.nodes[0].meshIndex);
    EXPECT_EQ(asset.nodes[1].meshIndex, mesh);
    // Quaternions are stored x, y, z, w, so the identity has its 1 last.
    EXPECT_EQ(asset.nodes[1].rotation, (std::array<float, 4>{0, 0, 0, 1})) << "an absent transform is the identity";

    ASSERT_EQ(asset.meshes.size(), 1u);
    EXPECT_EQ(asset.meshes[0].name, "face");
    ASSERT_EQ(asset.meshes[0].primitives.size(), 1u);
    const Gltf::Primitive& primitive = asset.meshes[0].primitives[0];
    // The two morph target names passed to the builder must not turn up among the primitive's own
    // attributes.
    ASSERT_EQ(primitive.attributes.size(), 1u);
    EXPECT_EQ(primitive.attributes[0].first, "POSITION");

    ASSERT_EQ(asset.animations.size(), 1u);
    const Gltf::Animation& walk = asset.animations[0];
    EXPECT_EQ(walk.name, "walk");
    ASSERT_EQ(walk.channels.size(), 3u);
    // The builder gives each of the three channels a sampler of its own, so channel 2 should point
    // at sampler 2.
    ASSERT_EQ(walk.samplers.size(), 3u);
    EXPECT_EQ(walk.channels[0].path, Gltf::AnimationPath::Translation);
    EXPECT_EQ(walk.channels[1].path, Gltf::AnimationPath::Rotation);
    EXPECT_EQ(walk.channels[1].nodeIndex, 1u);
    EXPECT_EQ(walk.channels[2].path, Gltf::AnimationPath::Weights);
    EXPECT_FALSE(walk.channels[2].nodeIndex);
    EXPECT_EQ(walk.channels[2].samplerIndex, 2u);
    EXPECT_EQ(walk.samplers[0].interpolation, Gltf::AnimationInterpolation::Linear);
    EXPECT_EQ(walk.samplers[1].interpolation, Gltf::AnimationInterpolation::Step);
    EXPECT_EQ(walk.samplers[2].interpolation, Gltf::AnimationInterpolation::CubicSpline);

    // Goes from channel to accessor the way a reader of the asset would: the sampler holds indices
    // into the asset's accessors, and the key times {0, 1} come back as count 2, minimum 0 and
    // maximum 1.
    const Gltf::Accessor& times = asset.accessors[walk.samplers[0].inputAccessor];
    EXPECT_EQ(times.count, 2u);
    EXPECT_EQ(times.type, Gltf::AccessorType::Scalar);
    EXPECT_EQ(times.componentType, Gltf::ComponentType::Float);
    EXPECT_EQ(times.max, (std::vector<double>{1.0}));
    EXPECT_EQ(times.min, (std::vector<double>{0.0}));
    const Gltf::Accessor& rotations = asset.accessors[walk.samplers[1].outputAccessor];
    EXPECT_EQ(rotations.type, Gltf::AccessorType::Vec4);
    // The bounds are optional, and for the rotation values none are present.
    EXPECT_FALSE(rotations.max);

    ASSERT_EQ(asset.buffers.size(), 1u);
    const auto bytes = Gltf::BufferBytes(asset, 0);
    ASSERT_TRUE(bytes);
    const auto expected = builder.BinaryData();
    // The four-iterator form also fails when the lengths differ, and does not read past the
    // shorter range.
    EXPECT_TRUE(std::equal(bytes->begin(), bytes->end(), expected.begin(), expected.end()));
    // The builder makes one view per accessor, so view 1 has a non-zero offset to check: it starts
    // at byte 36 and covers nine 4-byte floats.
    ASSERT_EQ(asset.bufferViews.size(), asset.accessors.size());
    EXPECT_EQ(asset.bufferViews[1].bufferIndex, 0u);
    EXPECT_EQ(asset.bufferViews[1].byteOffset, 36u);
    EXPECT_EQ(asset.bufferViews[1].byteLength, 36u);
}

// Runs each ParsedContent test once per container. The lambda supplies the test name's suffix,
// which must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothContainers, ParsedContent,
                         ::testing::Values(fixture::Container::Json, fixture::Container::Glb),
                         [](const auto& info) { return info.param == fixture::Container::Json ? "Json" : "Glb"; });

TEST(ParsedAccessor, OptionalMembersAndSparse) {
    // The accessor has no bufferView but does have a byteOffset and sparse data, and its "min" has
    // two numbers for a VEC3. The parser keeps all this as written and does not check the bounds'
    // length against the type.
    const Gltf::ParseResult result = ParseText(WithAsset(
        R"("accessors":[{"componentType":5123,"normalized":true,"count":5,"type":"VEC3","byteOffset":8,"name":"n",)"
        R"("min":[0,1.5],"max":[],"sparse":{"count":2,"indices":{"bufferView":1,"byteOffset":4,"componentType":5121},)"
        R"("values":{"bufferView":2}}}],)"
        R"("bufferViews":[{"buffer":0,"byteLength":4,"byteStride":12,"target":34962,"name":"v"}])"));
    ASSERT_EQ(result.error, ParseError::None);
    const Gltf::Accessor& accessor = result.asset.accessors[0];
    EXPECT_EQ(accessor.componentType, Gltf::ComponentType::UnsignedShort);
    EXPECT_TRUE(accessor.normalized);
    EXPECT_EQ(accessor.count, 5u);
    EXPECT_EQ(accessor.type, Gltf::AccessorType::Vec3);
    EXPECT_EQ(accessor.byteOffset, 8u);
    EXPECT_FALSE(accessor.bufferViewIndex);
    EXPECT_EQ(accessor.min, (std::vector<double>{0.0, 1.5}));
    // An empty array is present with nothing in it, unlike a missing "max", which leaves the
    // optional unset.
    EXPECT_EQ(accessor.max, std::vector<double>{});
    ASSERT_TRUE(accessor.sparse);
    EXPECT_EQ(accessor.sparse->count, 2u);
    EXPECT_EQ(accessor.sparse->indicesBufferView, 1u);
    EXPECT_EQ(accessor.sparse->indicesByteOffset, 4u);
    EXPECT_EQ(accessor.sparse->indexComponentType, Gltf::ComponentType::UnsignedByte);
    EXPECT_EQ(accessor.sparse->valuesBufferView, 2u);
    // The values part gives no byteOffset, so the default of 0 applies.
    EXPECT_EQ(accessor.sparse->valuesByteOffset, 0u);
    EXPECT_EQ(accessor.name, "n");

    const Gltf::BufferView& view = result.asset.bufferViews[0];
    EXPECT_EQ(view.byteStride, 12u);
    // The target is kept as a plain number.
    EXPECT_EQ(view.target, 34962u);
    EXPECT_EQ(view.name, "v");
}

TEST(ParsedMesh, PrimitiveModeIndicesAndMaterialAreAccepted) {
    // Modes 0 and 6 are the two ends of the accepted range; 7 is refused in the document tests.
    // The model is checked for attributes alone, so this shows that the other members are let
    // through, not that they are stored.
    const Gltf::ParseResult result = ParseText(WithAsset(
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"mode":0,"indices":2,"material":0},)"
        R"({"attributes":{},"mode":6}]}])"));
    ASSERT_EQ(result.error, ParseError::None);
    const std::vector<Gltf::Primitive>& primitives = result.asset.meshes.at(0).primitives;
    ASSERT_EQ(primitives.size(), 2u);
    EXPECT_EQ(primitives[0].attributes.size(), 1u);
    EXPECT_TRUE(primitives[1].attributes.empty());
}

TEST(ParsedAccessor, CountAndByteLengthZeroAreAccepted) {
    // Zero is a valid size here, so code that divides by a count or takes the first element must
    // allow for it.
    const Gltf::ParseResult result = ParseText(WithAsset(
        R"("buffers":[{"byteLength":0}],"bufferViews":[{"buffer":0,"byteLength":0}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":0,"type":"SCALAR"}])"));
    ASSERT_EQ(result.error, ParseError::None);
    EXPECT_EQ(result.asset.accessors[0].count, 0u);
}

TEST(ParsedNode, MatrixIsDecomposed) {
    // The matrix is written column by column. The first column (0, 2, 0) sends x to y and the
    // second (-2, 0, 0) sends y to minus x, a quarter turn with both lengths 2, and the last
    // column holds the translation (5, 6, 7).
    const Gltf::ParseResult result = ParseText(WithAsset(
        R"("nodes":[{"matrix":[0,2,0,0, -2,0,0,0, 0,0,2,0, 5,6,7,1],"translation":[9,9,9]}])"));
    ASSERT_EQ(result.error, ParseError::None);
    const Gltf::Node& node = result.asset.nodes[0];
    EXPECT_EQ(node.translation, (std::array<float, 3>{5, 6, 7})) << "the matrix wins over TRS written beside it";
    EXPECT_NEAR(node.scale[0], 2.0f, 1e-6f);
    EXPECT_NEAR(node.scale[1], 2.0f, 1e-6f);
    EXPECT_NEAR(node.scale[2], 2.0f, 1e-6f);
    // 90 degrees about +z.
    EXPECT_NEAR(node.rotation[2], std::sqrt(0.5f), 1e-6f);
    // Half of 90 degrees is 45, and its sine and cosine are both the square root of 0.5. A
    // quaternion and its negative are the same rotation, but this expects the one with positive w.
    EXPECT_NEAR(node.rotation[3], std::sqrt(0.5f), 1e-6f);
}

TEST(ParsedBuffers, DataUriCarriesBytesAndExternalFilesDoNot) {
    fixture::GltfBuilder builder;
    builder.AddFloatAccessor({1, 2, 3}, "SCALAR");

    const Gltf::ParseResult embedded = ParseText(builder.JsonText(fixture::BufferStorage::DataUri));
    ASSERT_EQ(embedded.error, ParseError::None);
    // Decoded bytes exist nowhere in the file, so the buffer owns them as a vector, where a GLB
    // buffer holds a range.
    const auto* owned = std::get_if<std::vector<std::byte>>(&embedded.asset.buffers[0].data);
    ASSERT_NE(owned, nullptr);
    // BinaryData is called twice here, so it must keep handing out the same storage for the two
    // iterators to belong together.
    EXPECT_EQ(*owned, std::vector<std::byte>(builder.BinaryData().begin(), builder.BinaryData().end()));

    const Gltf::ParseResult external = ParseText(builder.JsonText(fixture::BufferStorage::External));
    ASSERT_EQ(external.error, ParseError::None);
    // An external buffer keeps its uri and length but no data; the parser does not treat that as
    // an error.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(external.asset.buffers[0].data));
    EXPECT_EQ(external.asset.buffers[0].uri, fixture::kExternalBufferUri);
    EXPECT_EQ(external.asset.buffers[0].byteLength, 12u);
    EXPECT_FALSE(Gltf::BufferBytes(external.asset, 0));
}

TEST(ParsedBuffers, DataUriRules) {
    // Eight bytes become twelve base64 characters, the last of them padding.
    const std::string eightBytes = fixture::Base64(std::vector<std::byte>(8, std::byte{7}));
    struct Case {
        const char* name;
        // Text and not a number, because it is pasted into the JSON as it stands.
        std::string byteLength;
        std::string uri;
        ParseError expected;
        std::size_t bytes;
    };
    // Surplus data is cut, 8 bytes to 5, but a shortfall of even one byte is refused. The huge
    // length must also end as InvalidGltf, not OutOfMemory, so it cannot be allocated before the
    // comparison. The row without a comma asks for 0 bytes and is still refused, so the form of
    // the URI counts even when no data is needed.
    const std::vector<Case> cases = {
        {"exact", "8", "data:application/octet-stream;base64," + eightBytes, ParseError::None, 8},
        {"longer data is cut to byteLength", "5", "data:application/gltf-buffer;base64," + eightBytes, ParseError::None, 5},
        {"no media type", "8", "data:;base64," + eightBytes, ParseError::None, 8},
        {"shorter than byteLength", "9", "data:application/octet-stream;base64," + eightBytes, ParseError::InvalidGltf, 0},
        {"huge byteLength", "1000000000000000", "data:;base64," + eightBytes, ParseError::InvalidGltf, 0},
        {"bad base64", "2", "data:application/octet-stream;base64,AA*A", ParseError::InvalidGltf, 0},
        {"not base64", "3", "data:text/plain,abc", ParseError::InvalidGltf, 0},
        {"no comma", "0", "data:application/octet-stream;base64", ParseError::InvalidGltf, 0},
    };
    for (const Case& c : cases) {
        const Gltf::ParseResult result =
            ParseText(WithAsset(R"("buffers":[{"byteLength":)" + c.byteLength + R"(,"uri":")" + c.uri + R"("}])"));
        EXPECT_EQ(result.error, c.expected) << c.name;
        // EXPECT_EQ does not stop the loop, so the actual result is tested again before its buffer
        // is used.
        if (c.expected == ParseError::None && result.error == ParseError::None) {
            const auto bytes = Gltf::BufferBytes(result.asset, 0);
            ASSERT_TRUE(bytes) << c.name;
            EXPECT_EQ(bytes->size(), c.bytes) << c.name;
        }
    }
}

// Copies out what a call was given, the extras value only by its type, so that nothing points into
// the parsed JSON afterwards. The defaulted comparison lets whole lists of calls be compared.
struct ExtrasCall {
    std::size_t index;
    Gltf::Category category;
    rapidjson::Type type;
    bool operator==(const ExtrasCall&) const = default;
};

TEST(ParserExtras, CallbackSeesEveryObjectWithExtras) {
    // Extras are given in many JSON types, null included, and some objects have none, which shows
    // that the index is the object's place in its array and not a running count.
    const std::string text = WithAsset(
        R"("extras":{"root":1},)"
        R"("buffers":[{"byteLength":0,"extras":1}],"bufferViews":[{"buffer":0,"byteLength":0,"extras":[]}],)"
        R"("accessors":[{"componentType":5126,"count":0,"type":"SCALAR","extras":"a"}],)"
        R"("animations":[{"channels":[],"samplers":[],"extras":{}}],)"
        R"("meshes":[{"primitives":[]},{"primitives":[],"extras":{"targetNames":["a","b"]}}],)"
        R"("nodes":[{"extras":{"original_name":"Hips"}},{},{"extras":5},{"extras":null}],)"
        R"("scenes":[{"extras":{}}],"materials":[{"extras":{}}])");
    std::vector<ExtrasCall> calls;
    std::string originalName;
    const Gltf::ParseResult result = ParseText(text, [&](const Gltf::JsonValue& extras, std::size_t index, Gltf::Category category) {
        calls.push_back({index, category, extras.GetType()});
        // The type is checked first because node 2 has the number 5 as its extras, and RapidJSON's
        // HasMember may be used only on an object.
        if (category == Gltf::Category::Nodes && extras.IsObject() && extras.HasMember("original_name")) {
            originalName = extras["original_name"].GetString();
        }
    });
    ASSERT_EQ(result.error, ParseError::None);
    // Order counts in this comparison. The extras on the root, the scene and the material are in
    // the text but bring no call, while a null value does.
    const std::vector<ExtrasCall> expected = {
        {0, Gltf::Category::Buffers, rapidjson::kNumberType},
        {0, Gltf::Category::BufferViews, rapidjson::kArrayType},
        {0, Gltf::Category::Accessors, rapidjson::kStringType},
        {0, Gltf::Category::Animations, rapidjson::kObjectType},
        {1, Gltf::Category::Meshes, rapidjson::kObjectType},
        {0, Gltf::Category::Nodes, rapidjson::kObjectType},
        {2, Gltf::Category::Nodes, rapidjson::kNumberType},
        {3, Gltf::Category::Nodes, rapidjson::kNullType},
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(originalName, "Hips");
}

TEST(ParserExtras, ThrowingCallbackBecomesAnError) {
    const std::string text = WithAsset(R"("nodes":[{"extras":{}}])");
    // An exception from the callback must come back as an error code and not leave Parse.
    EXPECT_EQ(ParseText(text, [](const Gltf::JsonValue&, std::size_t, Gltf::Category) { throw std::runtime_error("x"); }).error,
              ParseError::CallbackFailed);
    // Running out of memory keeps its own code even when the callback is what threw it.
    EXPECT_EQ(ParseText(text, [](const Gltf::JsonValue&, std::size_t, Gltf::Category) { throw std::bad_alloc(); }).error,
              ParseError::OutOfMemory);
}

}  // namespace
