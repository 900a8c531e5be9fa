/*
 * Checks the writer's JSON text, its binary chunk and its refusals without going through the
 * library's own parser: the bytes are split into chunks and the JSON is read with RapidJSON. Most
 * tests start from one small asset shaped like an export and change what they are about. Accepted
 * assets are compared with exact text or single members, refused ones with an error code and an
 * empty result. The helper that returns the JSON cannot stop a test, so tests check that they got
 * an object before they look inside it.
 */
#include "gltf/glb_writer.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "written_glb.h"

namespace {

using Gltf::WriteError;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

Gltf::Buffer OwnedBuffer(std::vector<std::byte> bytes) {
    // The length is recorded before the vector is moved away.
    Gltf::Buffer buffer;
    buffer.byteLength = bytes.size();
    buffer.data = std::move(bytes);
    return buffer;
}

Gltf::Node NamedNode(const std::string& name) {
    Gltf::Node node;
    node.name = name;
    return node;
}

Gltf::Mesh MeshWithAttribute(const std::string& attribute) {
    Gltf::Primitive primitive;
    // The attribute points at accessor 0 whether or not the asset has one. Some tests below rely
    // on the writer not checking such references.
    primitive.attributes.emplace_back(attribute, 0);
    Gltf::Mesh mesh;
    mesh.primitives.push_back(primitive);
    return mesh;
}

// The shape the export produces: joint nodes, the morph holder, one animation, one-element bounds.
Gltf::Asset ExportShapedAsset() {
    Gltf::Asset asset;
    // Eight bytes hold the two scalar floats that the accessor below counts.
    asset.buffers.push_back(OwnedBuffer(std::vector<std::byte>(8)));
    Gltf::BufferView& view = asset.bufferViews.emplace_back();
    view.byteLength = 8;
    Gltf::Accessor& times = asset.accessors.emplace_back();
    times.count = 2;
    times.bufferViewIndex = 0;
    times.min = std::vector{0.0};
    times.max = std::vector{0.5};
    Gltf::Animation& animation = asset.animations.emplace_back();
    animation.name = "Animation";
    Gltf::AnimationChannel& channel = animation.channels.emplace_back();
    channel.nodeIndex = 0;
    channel.path = Gltf::AnimationPath::Rotation;
    // The sampler keeps its defaults, and the channel's sampler index does too, so both refer to
    // element 0.
    animation.samplers.emplace_back();
    asset.meshes.push_back(MeshWithAttribute("POSITION"));
    asset.meshes[0].name = "_MorphTarget_";
    asset.nodes.push_back(NamedNode("Hips"));
    asset.nodes.push_back(NamedNode("_MorphTarget_"));
    // The mesh hangs on the second node, not on the joint that the rotation channel drives.
    asset.nodes[1].meshIndex = 0;
    return asset;
}

using Names = std::vector<std::string>;

// Checks the container around the JSON and returns the parsed JSON chunk.
rapidjson::Document WrittenJson(const Gltf::Asset& asset, const Names& targetNames = {},
                                const std::string& generator = "Clipwright") {
    const Gltf::WriteResult result = Gltf::WriteGlb(asset, generator, targetNames);
    // Only non-fatal checks are possible here because the function returns a document. The split
    // result is therefore tested again before it is used.
    EXPECT_EQ(result.error, WriteError::None);
    const std::optional<writer_test::SplitGlb> glb = writer_test::Split(result.bytes);
    EXPECT_TRUE(glb);
    if (glb) {
        EXPECT_EQ(glb->magic, 0x46546C67u);
        EXPECT_EQ(glb->version, 2u);
        EXPECT_EQ(glb->totalLength, result.bytes.size());
    }
    return writer_test::ParseJsonChunk(result.bytes);
}

// Takes the length from the JSON value, so that text with a NUL inside is compared as a whole.
std::string String(const rapidjson::Value& value) { return std::string(value.GetString(), value.GetStringLength()); }

// Compares the complete text, so the order of the members and the spacing are fixed as well.
// Offsets of 0 and untouched translations and rotations are left out, but indices such as
// "sampler":0 or "input":0 are written although they are zero.
TEST(WriteGlb, WritesCompactJsonLeavingDefaultValuesOut) {
    const Gltf::WriteResult result =
        Gltf::WriteGlb(ExportShapedAsset(), "Clipwright", Names{"browLowererL", "jawOpen"});
    ASSERT_EQ(result.error, WriteError::None);
    const std::optional<writer_test::SplitGlb> glb = writer_test::Split(result.bytes);
    ASSERT_TRUE(glb);
    ASSERT_EQ(glb->chunks.size(), 2u);
    std::string json = writer_test::ChunkText(glb->chunks[0]);
    // The spaces at the end are chunk padding, whose number depends on the length of the text. The
    // JSON itself ends in a brace, so nothing of it is lost.
    json.erase(json.find_last_not_of(' ') + 1);

    EXPECT_EQ(json,
              R"({"asset":{"generator":"Clipwright","version":"2.0"},)"
              R"("accessors":[{"bufferView":0,"componentType":5126,"count":2,"type":"SCALAR","max":[0.5],"min":[0.0]}],)"
              R"("animations":[{"channels":[{"sampler":0,"target":{"node":0,"path":"rotation"}}],)"
              R"("samplers":[{"input":0,"output":0}],"name":"Animation"}],)"
              R"("buffers":[{"byteLength":8}],"bufferViews":[{"buffer":0,"byteLength":8}],)"
              R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}],"name":"_MorphTarget_",)"
              R"("extras":{"targetNames":["browLowererL","jawOpen"]}}],)"
              R"("nodes":[{"name":"Hips"},{"name":"_MorphTarget_","mesh":0}]})");
}

TEST(WriteGlb, WritesEveryValueThatDiffersFromItsDefault) {
    // The asset is deliberately not consistent: its view has no buffer, and the Vec4 accessor has
    // three lower bounds. Only the way each member is written matters here.
    Gltf::Asset asset;
    Gltf::BufferView& view = asset.bufferViews.emplace_back();
    view.byteOffset = 4;
    view.byteLength = 12;

    Gltf::Accessor& accessor = asset.accessors.emplace_back();
    accessor.count = 3;
    accessor.type = Gltf::AccessorType::Vec4;
    accessor.componentType = Gltf::ComponentType::UnsignedShort;
    accessor.byteOffset = 16;
    // Three values that are easily damaged on the way to text: a zero with a sign, a very large
    // exponent, and a fraction without an exact binary form.
    accessor.min = std::vector{-0.0, 1e300, 0.1};
    // An empty list of bounds is still a list. It must be written as an empty array and not be
    // left out like absent bounds.
    accessor.max = std::vector<double>{};

    Gltf::Animation& animation = asset.animations.emplace_back();
    // The node is left unset, so the target may only hold a path.
    Gltf::AnimationChannel& channel = animation.channels.emplace_back();
    channel.samplerIndex = 1;
    channel.path = Gltf::AnimationPath::Weights;
    animation.samplers.resize(2);

    asset.meshes.emplace_back().primitives.resize(2);

    Gltf::Node& moved = asset.nodes.emplace_back();
    moved.translation = {0.1f, -2.0f, 3.0f};
    // This differs from the default rotation only in the sign of the last component. It stands for
    // the same orientation, yet it is a different value and has to be written.
    moved.rotation = {0.0f, 0.0f, 0.0f, -1.0f};
    // Only the rotation is set here, which shows that the writer decides on translation and
    // rotation separately.
    asset.nodes.emplace_back().rotation = {0.0f, 1.0f, 0.0f, 0.0f};

    const rapidjson::Document json = WrittenJson(asset);
    ASSERT_TRUE(json.IsObject());

    const rapidjson::Value& jsonView = json["bufferViews"][0];
    EXPECT_EQ(jsonView["byteOffset"].GetUint(), 4u);
    EXPECT_EQ(jsonView["byteLength"].GetUint(), 12u);

    const rapidjson::Value& jsonAccessor = json["accessors"][0];
    EXPECT_FALSE(jsonAccessor.HasMember("bufferView"));
    EXPECT_EQ(jsonAccessor["byteOffset"].GetUint(), 16u);
    EXPECT_EQ(jsonAccessor["componentType"].GetUint(), 5123u);
    EXPECT_EQ(String(jsonAccessor["type"]), "VEC4");
    ASSERT_EQ(jsonAccessor["min"].Size(), 3u);
    // Comparing with 0.0 would succeed for either zero, so the sign bit is looked at directly.
    EXPECT_TRUE(std::signbit(jsonAccessor["min"][0].GetDouble()));
    EXPECT_EQ(jsonAccessor["min"][1].GetDouble(), 1e300);
    EXPECT_EQ(jsonAccessor["min"][2].GetDouble(), 0.1);
    EXPECT_TRUE(jsonAccessor["max"].IsArray());
    EXPECT_TRUE(jsonAccessor["max"].Empty());

    const rapidjson::Value& jsonAnimation = json["animations"][0];
    EXPECT_FALSE(jsonAnimation.HasMember("name"));
    const rapidjson::Value& target = jsonAnimation["channels"][0]["target"];
    EXPECT_FALSE(target.HasMember("node"));
    EXPECT_EQ(String(target["path"]), "weights");
    EXPECT_EQ(jsonAnimation["samplers"].Size(), 2u);

    const rapidjson::Value& primitives = json["meshes"][0]["primitives"];
    ASSERT_EQ(primitives.Size(), 2u);
    // A primitive without attributes still gets its attributes object, only with nothing in it.
    EXPECT_TRUE(primitives[0]["attributes"].ObjectEmpty());

    const rapidjson::Value& jsonMoved = json["nodes"][0];
    EXPECT_FALSE(jsonMoved.HasMember("name"));
    // The expected number is the float widened to double, which is slightly more than 0.1.
    // Comparing with the double 0.1 would fail.
    EXPECT_EQ(jsonMoved["translation"][0].GetDouble(), static_cast<double>(0.1f));
    EXPECT_EQ(jsonMoved["translation"][1].GetDouble(), -2.0);
    EXPECT_EQ(jsonMoved["rotation"][3].GetDouble(), -1.0);
    const rapidjson::Value& jsonTurned = json["nodes"][1];
    EXPECT_FALSE(jsonTurned.HasMember("translation"));
    EXPECT_EQ(jsonTurned["rotation"][1].GetDouble(), 1.0);
}

// The writer covers what the export's files hold; the model's other members leave the bytes as they are.
TEST(WriteGlb, MembersItDoesNotWriteLeaveTheBytesUnchanged) {
    Gltf::Asset asset = ExportShapedAsset();
    asset.bufferViews[0].byteStride = 8;
    asset.bufferViews[0].target = 34962;
    asset.bufferViews[0].name = "view";
    Gltf::Accessor& accessor = asset.accessors[0];
    accessor.normalized = true;
    // The component type is no known value. As sparse data is not written, it must not lead to the
    // error that an unknown value in a written member gives.
    accessor.sparse.emplace().indexComponentType = static_cast<Gltf::ComponentType>(7);
    accessor.name = "times";
    asset.animations[0].samplers[0].interpolation = Gltf::AnimationInterpolation::Step;
    asset.nodes[0].scale = {2.0f, 1.0f, 1.0f};

    const Gltf::WriteResult written = Gltf::WriteGlb(asset, "Clipwright");
    ASSERT_EQ(written.error, WriteError::None);
    // The comparison uses a freshly made asset, so a single extra or missing byte caused by the
    // members above is noticed.
    EXPECT_EQ(written.bytes, Gltf::WriteGlb(ExportShapedAsset(), "Clipwright").bytes);
}

TEST(WriteGlb, EscapesStringsSoTheyReadBackUnchanged) {
    // The texts cover quotes, backslashes, control characters, and UTF-8 sequences of two and four
    // bytes. The string with a NUL is given its length, 3 + 1 + 6 = 10, since otherwise
    // construction would stop at the NUL.
    const std::string texts[] = {
        R"(say "hi")", R"(C:\rig\hips)", "tab\tnew\nline\x01\x1f", std::string("nul\0inside", 10),
        "Bj\xc3\xb8rn \xf0\x9f\xa6\xb4", "</script>",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // The asset has no accessors although the mesh attribute refers to one; the write is
        // expected to succeed all the same.
        Gltf::Asset asset;
        asset.nodes.push_back(NamedNode(text));
        asset.meshes.push_back(MeshWithAttribute(text));
        // The same text goes through four places: node name, attribute name, target name and
        // generator. A place that skipped the escaping would break the document or change the
        // text.
        const rapidjson::Document json = WrittenJson(asset, {text, "jawOpen"}, text);
        ASSERT_TRUE(json.IsObject());
        EXPECT_EQ(String(json["asset"]["generator"]), text);
        EXPECT_EQ(String(json["nodes"][0]["name"]), text);
        const rapidjson::Value& attributes = json["meshes"][0]["primitives"][0]["attributes"];
        ASSERT_EQ(attributes.MemberCount(), 1u);
        // The attribute name is a member's key, not a value, so escaping has to work there too.
        EXPECT_EQ(String(attributes.MemberBegin()->name), text);
        const rapidjson::Value& targetNames = json["meshes"][0]["extras"]["targetNames"];
        ASSERT_EQ(targetNames.Size(), 2u);
        EXPECT_EQ(String(targetNames[0]), text);
    }
}

// What a write is given; as made, the export-shaped asset and its target names, which write cleanly.
struct WriteInputs {
    Gltf::Asset asset = ExportShapedAsset();
    std::string generator = "Clipwright";
    Names targetNames = {"jawOpen"};
};

// A change that is applied to inputs which would otherwise write cleanly, and the error it must
// cause.
struct FailureCase {
    const char* what;
    std::function<void(WriteInputs&)> change;
    WriteError error;
};

void ExpectFailures(const std::vector<FailureCase>& cases) {
    for (const FailureCase& c : cases) {
        // Fresh inputs for each case keep one change from affecting the next, so the error can
        // only come from the change under test.
        WriteInputs in;
        c.change(in);
        const Gltf::WriteResult result = Gltf::WriteGlb(in.asset, in.generator, in.targetNames);
        EXPECT_EQ(result.error, c.error) << c.what;
        // A refusal must not hand out a partly written container.
        EXPECT_TRUE(result.bytes.empty()) << c.what;
    }
}

TEST(WriteGlb, RefusesValuesThatWouldMakeInvalidJsonOrGltf) {
    using Path = Gltf::AnimationPath;
    // Several bad values sit behind good ones: the second bound, the last component of a vector,
    // the second node. A check of first elements alone would miss them. The text cases are a byte
    // that UTF-8 never uses, a lead byte without its continuation, a three-byte form of a
    // surrogate, and a two-byte form of a character that fits in one. The enum cases use numbers
    // outside the known values, for which there is no name or code to write.
    ExpectFailures({
        {"NaN bound", [](WriteInputs& in) { in.asset.accessors[0].min = std::vector{0.0, kNaN}; },
         WriteError::NonFiniteNumber},
        {"infinite bound", [](WriteInputs& in) { in.asset.accessors[0].max = std::vector{kInfinity}; },
         WriteError::NonFiniteNumber},
        {"infinite translation",
         [](WriteInputs& in) { in.asset.nodes[1].translation[2] = -std::numeric_limits<float>::infinity(); },
         WriteError::NonFiniteNumber},
        {"NaN rotation",
         [](WriteInputs& in) { in.asset.nodes[0].rotation[3] = std::numeric_limits<float>::quiet_NaN(); },
         WriteError::NonFiniteNumber},
        {"stray byte in a name", [](WriteInputs& in) { in.asset.nodes[0].name = "Hips\xff"; }, WriteError::InvalidUtf8},
        {"truncated sequence in an attribute name",
         [](WriteInputs& in) { in.asset.meshes[0].primitives[0].attributes[0].first = "POS\xc3"; },
         WriteError::InvalidUtf8},
        {"encoded surrogate in the generator", [](WriteInputs& in) { in.generator = "gen\xed\xa0\x80"; },
         WriteError::InvalidUtf8},
        {"overlong encoding in a target name", [](WriteInputs& in) { in.targetNames.push_back("eye\xc0\xafL"); },
         WriteError::InvalidUtf8},
        {"accessor type", [](WriteInputs& in) { in.asset.accessors[0].type = static_cast<Gltf::AccessorType>(99); },
         WriteError::UnknownEnumValue},
        {"component type",
         [](WriteInputs& in) { in.asset.accessors[0].componentType = static_cast<Gltf::ComponentType>(1234); },
         WriteError::UnknownEnumValue},
        {"channel path", [](WriteInputs& in) { in.asset.animations[0].channels[0].path = static_cast<Path>(9); },
         WriteError::UnknownEnumValue},
    });
}

TEST(WriteGlb, RefusesBuffersItCannotEmbed) {
    // A second buffer is refused even when it is empty. The external buffer has a URI but no bytes
    // in memory. The last range starts at 4 and is 8 long, so it would end at 12 in a file of 10
    // bytes.
    ExpectFailures({
        {"two buffers", [](WriteInputs& in) { in.asset.buffers.push_back(OwnedBuffer({})); }, WriteError::TooManyBuffers},
        {"external file",
         [](WriteInputs& in) {
             in.asset.buffers[0].uri = "clip.bin";
             in.asset.buffers[0].data = std::monostate{};
         },
         WriteError::BufferWithoutBytes},
        {"range outside the loaded file",
         [](WriteInputs& in) {
             in.asset.sourceBytes.resize(10);
             in.asset.buffers[0].data = Gltf::SourceRange{4, 8};
         },
         WriteError::BufferWithoutBytes},
    });
}

TEST(WriteGlb, EmbedsBufferZeroAsTheBinaryChunkWithoutUri) {
    // Five bytes need three of padding, so the chunk's data is 8 long while the JSON must go on
    // saying 5.
    const std::vector<std::byte> data{std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4}, std::byte{5}};
    const std::vector<std::byte> padded{std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4},
                                        std::byte{5}, std::byte{0}, std::byte{0}, std::byte{0}};
    Gltf::Asset owned;
    owned.buffers.push_back(OwnedBuffer(data));
    // The URI is set although the bytes are in memory. It must not reach the JSON, where the
    // buffer would then have two sources.
    owned.buffers[0].uri = "data:application/octet-stream;base64,AQIDBAU=";
    // The same five bytes as a range of a loaded file.
    Gltf::Asset loaded;
    // The bytes around the range are nines, so a range that starts too early or runs too far would
    // show in the chunk.
    loaded.sourceBytes = {std::byte{9}, std::byte{9}, std::byte{1}, std::byte{2}, std::byte{3},
                          std::byte{4}, std::byte{5}, std::byte{9}};
    Gltf::Buffer& range = loaded.buffers.emplace_back();
    range.byteLength = 5;
    // Offset 2 and length 5 select the bytes 1 to 5.
    range.data = Gltf::SourceRange{2, 5};

    // Both assets must give the same chunk and the same buffer entry, regardless of where the
    // bytes came from.
    for (const Gltf::Asset* asset : {&owned, &loaded}) {
        const Gltf::WriteResult result = Gltf::WriteGlb(*asset, "Clipwright");
        ASSERT_EQ(result.error, WriteError::None);
        const std::optional<writer_test::SplitGlb> glb = writer_test::Split(result.bytes);
        ASSERT_TRUE(glb);
        ASSERT_EQ(glb->chunks.size(), 2u);
        EXPECT_EQ(glb->chunks[1].type, 0x004E4942u);
        EXPECT_EQ(glb->chunks[1].data, padded);
        const rapidjson::Document json = WrittenJson(*asset);
        ASSERT_TRUE(json.IsObject());
        ASSERT_EQ(json["buffers"].Size(), 1u);
        // The length is the only member, which also rules out a URI.
        EXPECT_EQ(json["buffers"][0].MemberCount(), 1u);
        EXPECT_EQ(json["buffers"][0]["byteLength"].GetUint(), 5u);
    }
}

TEST(WriteGlb, AssetWithoutContentStillGivesAValidGlb) {
    Gltf::Asset emptyBuffer;
    emptyBuffer.buffers.push_back(OwnedBuffer({}));
    emptyBuffer.bufferViews.emplace_back();
    const Gltf::WriteResult withBuffer = Gltf::WriteGlb(emptyBuffer, "Clipwright");
    ASSERT_EQ(withBuffer.error, WriteError::None);
    const std::optional<writer_test::SplitGlb> glb = writer_test::Split(withBuffer.bytes);
    ASSERT_TRUE(glb);
    // A buffer of no bytes still produces its binary chunk, with a length of 0. Whether the second
    // chunk exists depends on the buffer, not on its size.
    ASSERT_EQ(glb->chunks.size(), 2u);
    EXPECT_EQ(glb->chunks[1].type, 0x004E4942u);
    EXPECT_TRUE(glb->chunks[1].data.empty());
    const rapidjson::Document json = WrittenJson(emptyBuffer);
    ASSERT_TRUE(json.IsObject());
    // Byte lengths are written even when they are 0, unlike the offsets that are left out at their
    // default.
    EXPECT_EQ(json["buffers"][0]["byteLength"].GetUint(), 0u);
    EXPECT_EQ(json["bufferViews"][0]["byteLength"].GetUint(), 0u);
    // Collections without elements are left out altogether and not written as empty arrays.
    for (const char* absent : {"nodes", "meshes", "accessors", "animations", "scene", "scenes"}) {
        EXPECT_FALSE(json.HasMember(absent)) << absent;
    }

    // Without a buffer there is no second chunk, and the container ends after the JSON.
    const Gltf::WriteResult withoutBuffer = Gltf::WriteGlb(Gltf::Asset{}, "Clipwright");
    ASSERT_EQ(withoutBuffer.error, WriteError::None);
    const std::optional<writer_test::SplitGlb> jsonOnly = writer_test::Split(withoutBuffer.bytes);
    ASSERT_TRUE(jsonOnly);
    EXPECT_EQ(jsonOnly->chunks.size(), 1u);
    const rapidjson::Document bare = WrittenJson(Gltf::Asset{});
    ASSERT_TRUE(bare.IsObject());
    // The one member left is the asset object, which glTF requires.
    EXPECT_EQ(bare.MemberCount(), 1u);
}

TEST(WriteGlb, TargetNamesAreTheExtrasOfEveryMeshAndNothingElse) {
    Gltf::Asset asset = ExportShapedAsset();
    // A second mesh shows that the names are repeated on each mesh and not only put on the first.
    asset.meshes.push_back(MeshWithAttribute("POSITION"));
    const rapidjson::Document json = WrittenJson(asset, {"browLowererL", "jawOpen"});
    ASSERT_TRUE(json.IsObject());
    for (const rapidjson::Value& mesh : json["meshes"].GetArray()) {
        const rapidjson::Value& names = mesh["extras"]["targetNames"];
        ASSERT_EQ(names.Size(), 2u);
        EXPECT_EQ(String(names[0]), "browLowererL");
        EXPECT_EQ(String(names[1]), "jawOpen");
    }
    // The export-shaped asset has elements in all five collections. The lookup depends on that, as
    // RapidJSON asserts when a member is missing.
    for (const char* collection : {"accessors", "animations", "buffers", "bufferViews", "nodes"}) {
        for (const rapidjson::Value& object : json[collection].GetArray()) {
            EXPECT_FALSE(object.HasMember("extras")) << collection;
        }
    }
    EXPECT_FALSE(json.HasMember("extras"));

    // The same asset without names: the extras object has to disappear entirely, not stay behind
    // with an empty list.
    const rapidjson::Document withoutNames = WrittenJson(asset);
    ASSERT_TRUE(withoutNames.IsObject());
    for (const rapidjson::Value& mesh : withoutNames["meshes"].GetArray()) {
        EXPECT_FALSE(mesh.HasMember("extras"));
    }
}

}  // namespace
