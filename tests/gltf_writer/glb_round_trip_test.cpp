/*
 * Writes assets as GLB and parses the bytes again, so that writer and parser are held to the same
 * reading of the format. One asset fills in the members the writer emits, another is nearly empty,
 * and a third run follows target names through the parser's extras callback. The helpers go
 * through the complete write and parse and then compare field by field with the asset that was
 * written, which the write leaves unchanged.
 */
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "gltf/glb_writer.h"
#include "gltf/parser.h"

namespace {

using Gltf::Category;

// Every member the writer emits, each away from its default where it has one.
Gltf::Asset RichAsset() {
    Gltf::Asset asset;
    // 42 is no multiple of four, so the binary chunk carries two padding bytes that must not come
    // back as part of the buffer.
    std::vector<std::byte> data(42);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::byte>(i * 7 + 1);
    }
    Gltf::Buffer& buffer = asset.buffers.emplace_back();
    buffer.byteLength = data.size();
    buffer.data = std::move(data);

    Gltf::BufferView& times = asset.bufferViews.emplace_back();
    times.byteLength = 8;
    // Here and below an element is filled in before the next one is added to the same collection,
    // since growing a vector may move its elements and leave the earlier reference dangling.
    Gltf::BufferView& values = asset.bufferViews.emplace_back();
    values.byteOffset = 8;
    // The views split the buffer without a gap: 8 + 34 = 42.
    values.byteLength = 34;

    Gltf::Accessor& input = asset.accessors.emplace_back();
    input.count = 2;
    input.bufferViewIndex = 0;
    input.min = std::vector{0.0};
    // One third has no finite binary or decimal form, so it only reads back equal if enough digits
    // are written.
    input.max = std::vector{1.0 / 3.0};
    Gltf::Accessor& output = asset.accessors.emplace_back();
    output.count = 2;
    output.type = Gltf::AccessorType::Vec3;
    output.bufferViewIndex = 1;
    // Two Vec3 elements of floats take 24 bytes, which from offset 4 end at 28, inside the view's
    // 34.
    output.byteOffset = 4;
    output.min = std::vector{-1e-300, 0.1, -0.0};
    // One bound for a three-component type: the number of bounds has to survive as given, not be
    // brought in line with the type.
    output.max = std::vector{0.0};
    // No buffer view is set, so the absence itself has to read back.
    Gltf::Accessor& packed = asset.accessors.emplace_back();
    packed.count = 1;
    packed.type = Gltf::AccessorType::Vec4;
    packed.componentType = Gltf::ComponentType::UnsignedByte;

    Gltf::Animation& animation = asset.animations.emplace_back();
    animation.name = "Animation";
    Gltf::AnimationChannel& rotation = animation.channels.emplace_back();
    rotation.nodeIndex = 1;
    rotation.path = Gltf::AnimationPath::Rotation;
    // This channel has no node, in contrast to the one before it, so both forms of a channel
    // target are covered.
    Gltf::AnimationChannel& weights = animation.channels.emplace_back();
    weights.samplerIndex = 1;
    weights.path = Gltf::AnimationPath::Weights;
    animation.samplers.emplace_back().outputAccessor = 1;
    Gltf::AnimationSampler& packedSampler = animation.samplers.emplace_back();
    packedSampler.inputAccessor = 0;
    packedSampler.outputAccessor = 2;
    // A second animation with neither name nor channels, only a sampler left at its defaults,
    // checks that what the writer leaves out reads back as the same defaults.
    asset.animations.emplace_back().samplers.emplace_back();

    Gltf::Mesh& mesh = asset.meshes.emplace_back();
    mesh.name = "_MorphTarget_";
    Gltf::Primitive& primitive = mesh.primitives.emplace_back();
    primitive.attributes = {{"POSITION", 0}, {"NORMAL", 1}};

    Gltf::Node& hips = asset.nodes.emplace_back();
    // The quote, the backslash and the control character cannot stand unescaped in a JSON string.
    hips.name = "Hips \"root\"\\\x01";
    hips.translation = {0.1f, -2.5f, 1e-7f};
    hips.rotation = {0.0f, 0.70710677f, 0.0f, 0.70710677f};
    // Translation and rotation stay untouched on this node, so the parser has to supply the same
    // defaults. The name holds a two-byte UTF-8 sequence.
    Gltf::Node& holder = asset.nodes.emplace_back();
    holder.name = "Bj\xc3\xb8rn";
    holder.meshIndex = 0;
    return asset;
}

// Parsed as the library parses its inputs: with the budget of content of its size.
Gltf::ParseResult WriteAndParse(const Gltf::Asset& asset, const std::vector<std::string>& targetNames = {},
                                const Gltf::ExtrasParseCallback& readExtras = {}) {
    Gltf::WriteResult written = Gltf::WriteGlb(asset, "Clipwright", targetNames);
    // A fatal assertion is not possible in a function that returns a value, so after a failed
    // write the parse still runs, and callers check its error themselves.
    EXPECT_EQ(written.error, Gltf::WriteError::None);
    // The budget needs the size before the next statement moves the bytes into the parser.
    Budget::ResourceBudget budget = Budget::ResourceBudget::ForContent(written.bytes.size());
    return Gltf::Parse(std::move(written.bytes), budget, readExtras);
}

void ExpectSameAccessor(const Gltf::Accessor& read, const Gltf::Accessor& written) {
    EXPECT_EQ(read.count, written.count);
    EXPECT_EQ(read.type, written.type);
    EXPECT_EQ(read.componentType, written.componentType);
    EXPECT_EQ(read.byteOffset, written.byteOffset);
    EXPECT_EQ(read.bufferViewIndex, written.bufferViewIndex);
    // Bounds are compared exactly, without a tolerance. Equality does not tell -0.0 from 0.0, so
    // the sign of a zero is not covered here.
    EXPECT_EQ(read.min, written.min);
    EXPECT_EQ(read.max, written.max);
}

void ExpectSameAnimation(const Gltf::Animation& read, const Gltf::Animation& written) {
    EXPECT_EQ(read.name, written.name);
    // The sizes must match before the loops index both sides. A fatal failure here leaves only
    // this helper; the calling test goes on with the next animation.
    ASSERT_EQ(read.channels.size(), written.channels.size());
    for (std::size_t i = 0; i < read.channels.size(); ++i) {
        EXPECT_EQ(read.channels[i].samplerIndex, written.channels[i].samplerIndex);
        EXPECT_EQ(read.channels[i].nodeIndex, written.channels[i].nodeIndex);
        EXPECT_EQ(read.channels[i].path, written.channels[i].path);
    }
    ASSERT_EQ(read.samplers.size(), written.samplers.size());
    for (std::size_t i = 0; i < read.samplers.size(); ++i) {
        EXPECT_EQ(read.samplers[i].inputAccessor, written.samplers[i].inputAccessor);
        EXPECT_EQ(read.samplers[i].outputAccessor, written.samplers[i].outputAccessor);
    }
}

TEST(GlbRoundTrip, ParserReadsBackEverythingWritten) {
    const Gltf::Asset asset = RichAsset();
    const Gltf::ParseResult read = WriteAndParse(asset);
    ASSERT_EQ(read.error, Gltf::ParseError::None) << Gltf::ErrorName(read.error);
    const Gltf::Asset& parsed = read.asset;

    ASSERT_EQ(parsed.buffers.size(), 1u);
    EXPECT_EQ(parsed.buffers[0].byteLength, 42u);
    // The bytes travel in the binary chunk, so the buffer has no URI to read back.
    EXPECT_FALSE(parsed.buffers[0].uri);
    const std::optional<std::span<const std::byte>> bytes = Gltf::BufferBytes(parsed, 0);
    ASSERT_TRUE(bytes);
    const auto& original = std::get<std::vector<std::byte>>(asset.buffers[0].data);
    // Comparing the whole range, length included, also shows whether chunk padding has leaked into
    // the buffer.
    EXPECT_EQ(std::vector<std::byte>(bytes->begin(), bytes->end()), original);

    ASSERT_EQ(parsed.bufferViews.size(), asset.bufferViews.size());
    for (std::size_t i = 0; i < parsed.bufferViews.size(); ++i) {
        SCOPED_TRACE("buffer view " + std::to_string(i));
        EXPECT_EQ(parsed.bufferViews[i].bufferIndex, asset.bufferViews[i].bufferIndex);
        EXPECT_EQ(parsed.bufferViews[i].byteOffset, asset.bufferViews[i].byteOffset);
        EXPECT_EQ(parsed.bufferViews[i].byteLength, asset.bufferViews[i].byteLength);
    }
    ASSERT_EQ(parsed.accessors.size(), asset.accessors.size());
    for (std::size_t i = 0; i < parsed.accessors.size(); ++i) {
        SCOPED_TRACE("accessor " + std::to_string(i));
        ExpectSameAccessor(parsed.accessors[i], asset.accessors[i]);
    }
    ASSERT_EQ(parsed.animations.size(), asset.animations.size());
    for (std::size_t i = 0; i < parsed.animations.size(); ++i) {
        SCOPED_TRACE("animation " + std::to_string(i));
        ExpectSameAnimation(parsed.animations[i], asset.animations[i]);
    }
    ASSERT_EQ(parsed.meshes.size(), 1u);
    EXPECT_EQ(parsed.meshes[0].name, asset.meshes[0].name);
    ASSERT_EQ(parsed.meshes[0].primitives.size(), 1u);
    const Gltf::Primitive& primitive = parsed.meshes[0].primitives[0];
    EXPECT_EQ(primitive.attributes, asset.meshes[0].primitives[0].attributes);
    ASSERT_EQ(parsed.nodes.size(), asset.nodes.size());
    for (std::size_t i = 0; i < parsed.nodes.size(); ++i) {
        SCOPED_TRACE("node " + std::to_string(i));
        EXPECT_EQ(parsed.nodes[i].name, asset.nodes[i].name);
        EXPECT_EQ(parsed.nodes[i].meshIndex, asset.nodes[i].meshIndex);
        // The components are floats compared for exact equality, so the decimal text has to lead
        // back to the very same float, even for 0.1f and 1e-7f.
        EXPECT_EQ(parsed.nodes[i].translation, asset.nodes[i].translation);
        EXPECT_EQ(parsed.nodes[i].rotation, asset.nodes[i].rotation);
    }
}

TEST(GlbRoundTrip, TargetNamesReadBackAsTheMeshExtras) {
    std::vector<std::pair<std::size_t, std::vector<std::string>>> meshNames;
    std::size_t otherExtras = 0;
    // Collects the target names per mesh index and counts every other call. The lambda holds
    // references to the two locals above, which outlive the parse that calls it.
    const Gltf::ExtrasParseCallback read = [&](const Gltf::JsonValue& extras, std::size_t index, Category category) {
        if (category == Category::Meshes && extras.IsObject() && extras.HasMember("targetNames")) {
            std::vector<std::string>& names = meshNames.emplace_back(index, std::vector<std::string>{}).second;
            for (const Gltf::JsonValue& name : extras["targetNames"].GetArray()) {
                // Copies by pointer and length, so the name does not depend on the JSON value
                // afterwards and a NUL inside it would not cut it short.
                names.emplace_back(name.GetString(), name.GetStringLength());
            }
        } else {
            ++otherExtras;
        }
    };
    const std::vector<std::string> written = {"eyeDown", "eyeUp", "Mask"};
    const Gltf::ParseResult parsed = WriteAndParse(RichAsset(), written, read);
    ASSERT_EQ(parsed.error, Gltf::ParseError::None) << Gltf::ErrorName(parsed.error);
    // The asset has one mesh, so exactly one entry is expected, at index 0 and with the names in
    // their written order.
    EXPECT_EQ(meshNames, (std::vector<std::pair<std::size_t, std::vector<std::string>>>{{0, written}}));
    EXPECT_EQ(otherExtras, 0u);
}

TEST(GlbRoundTrip, EmptyClipReadsBack) {
    // What the export makes of a skeleton without joints and a clip without moving morph targets.
    Gltf::Asset asset;
    Gltf::Buffer& buffer = asset.buffers.emplace_back();
    // The buffer holds a vector of no bytes, which is different from holding no data at all.
    buffer.data = std::vector<std::byte>{};
    asset.bufferViews.emplace_back();
    asset.animations.emplace_back().name = "Animation";

    const Gltf::ParseResult read = WriteAndParse(asset);
    ASSERT_EQ(read.error, Gltf::ParseError::None) << Gltf::ErrorName(read.error);
    ASSERT_EQ(read.asset.buffers.size(), 1u);
    EXPECT_EQ(read.asset.buffers[0].byteLength, 0u);
    const std::optional<std::span<const std::byte>> bytes = Gltf::BufferBytes(read.asset, 0);
    // The bytes must be present but empty: a missing value would mean the buffer could not be
    // resolved.
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->empty());
    ASSERT_EQ(read.asset.bufferViews.size(), 1u);
    EXPECT_EQ(read.asset.bufferViews[0].byteLength, 0u);
    ASSERT_EQ(read.asset.animations.size(), 1u);
    EXPECT_EQ(read.asset.animations[0].name, "Animation");
    EXPECT_TRUE(read.asset.animations[0].channels.empty());
    // Collections without elements read back as empty.
    EXPECT_TRUE(read.asset.nodes.empty());
    EXPECT_TRUE(read.asset.accessors.empty());
}

}  // namespace
