/*
 * Builds the model and clip in memory that the preview tests share, runs the command on files made
 * from them and turns its output into values a test can compare. Model and Clip are designed as a
 * pair: joint names repeat, one joint is missing from the model, and the morph targets overlap
 * only in part and in another order. RunPreview launches the command and, if it succeeds, reads
 * the output both as raw JSON through GlbJson and through the library's loader. ChannelKeys then
 * takes one channel's keys from a loaded file.
 */
#include "preview_fixtures.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "gltf/accessor_reader.h"
#include "run_command.h"
#include "serialization/import/gltf_import.h"
#include "support/temp_files.h"

namespace preview_test {
namespace {

// Lays the rotations end to end, key after key, so two of them become eight floats.
std::vector<float> Flat(const std::vector<std::array<float, 4>>& rotations) {
    std::vector<float> values;
    for (const auto& rotation : rotations) {
        values.insert(values.end(), rotation.begin(), rotation.end());
    }
    return values;
}

}  // namespace

// A unit quaternion holds the sine and cosine of half the angle: a turn of 0.2 gives about (0, 0,
// 0.0998, 0.995).
std::array<float, 4> TurnAboutZ(float angle) { return {0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2)}; }

std::array<float, 4> TurnAboutX(float angle) { return {std::sin(angle / 2), 0.0f, 0.0f, std::cos(angle / 2)}; }

fixture::GltfBuilder Model() {
    fixture::GltfBuilder builder;
    builder.AddMesh("face", {"b", "a", "c"});
    // rapidjson moves values into the document instead of copying them, so whatever is built here
    // has to use the document's own allocator.
    auto& allocator = builder.Allocator();
    rapidjson::Value weights(rapidjson::kArrayType);
    weights.PushBack(0.0, allocator).PushBack(0.0, allocator).PushBack(static_cast<double>(kRestWeightOfC), allocator);
    builder.Json()["meshes"][0].AddMember("weights", weights, allocator);

    // Nodes are added in the order of ModelNode, whose values serve as indices here and in the
    // tests; a new node has to go into both at the same place.
    builder.AddNode({.name = "Root"});
    builder.AddNode({.name = "Hips", .translation = {{0, 1, 0}}, .rotation = TurnAboutZ(kHipsRestTurn)});
    builder.AddNode({.name = "Spine.001", .translation = {{0, 0.2f, 0}}, .originalName = "Spine"});
    // Matrices are stored column by column, so the 0.3 at element 13 is the y translation.
    builder.AddNode({.name = "Head", .matrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.3f, 0, 1}}});
    builder.AddNode({.name = "Face", .mesh = 0});
    builder.AddNode({.name = "Mask", .mesh = 0});
    builder.AddNode({.name = "Hips", .translation = {{5, 5, 5}}});
    builder.AddNode({.name = "Spine", .translation = {{6, 6, 6}}});
    rapidjson::Value children(rapidjson::kArrayType);
    // Root gets nodes 1 to 7 as direct children, so the scene needs to list only Root.
    for (std::size_t node = kHips; node <= kSecondSpine; ++node) {
        children.PushBack(static_cast<std::uint64_t>(node), allocator);
    }
    builder.Json()["nodes"][kRoot].AddMember("children", children, allocator);
    rapidjson::Value sceneNodes(rapidjson::kArrayType);
    sceneNodes.PushBack(0, allocator);
    rapidjson::Value scene(rapidjson::kObjectType);
    scene.AddMember("nodes", sceneNodes, allocator);
    rapidjson::Value scenes(rapidjson::kArrayType);
    scenes.PushBack(scene, allocator);
    builder.Json().AddMember("scene", 0, allocator);
    builder.Json().AddMember("scenes", scenes, allocator);

    const std::size_t idle = builder.AddAnimation("Idle");
    builder.AddChannel(idle, kHips, "rotation", {0.0f, 2.0f}, Flat({TurnAboutZ(kHipsRestTurn), TurnAboutZ(0.4f)}));
    return builder;
}

fixture::GltfBuilder Clip() {
    fixture::GltfBuilder builder;
    // Only a and b are shared with the model's [b, a, c], and at other positions, so weights
    // copied by index would reach the wrong targets.
    builder.AddMesh("_MorphTarget_", {"a", "d", "b"});
    // These become nodes 0 to 3 and the holder below node 4, the literal indices the channels use.
    for (const char* name : {"Hips", "Spine", "Tail", "Head"}) {
        builder.AddNode({.name = name});
    }
    builder.AddNode({.name = "_MorphTarget_", .mesh = 0});
    const std::size_t walk = builder.AddAnimation("Animation");
    builder.AddChannel(walk, 0, "translation", {0.0f, 1.0f}, {0, 1, 0, 0.5f, 1.1f, 0});
    builder.AddChannel(walk, 0, "rotation", {0.0f, 1.0f}, Flat({TurnAboutZ(0.1f), TurnAboutZ(0.3f)}));
    builder.AddChannel(walk, 1, "translation", {Serialization::GLTFImport::kRestKeyTime}, {0, 0.2f, 0});
    builder.AddChannel(walk, 1, "rotation", {0.0f, 0.5f, 1.0f},
                       Flat({TurnAboutX(0.0f), TurnAboutX(0.2f), TurnAboutX(0.4f)}));
    builder.AddChannel(walk, 2, "rotation", {0.0f, 1.0f}, Flat({TurnAboutX(0.0f), TurnAboutX(1.0f)}));
    builder.AddChannel(walk, 3, "rotation", {0.0f, 1.0f}, Flat({TurnAboutX(0.0f), TurnAboutX(-0.3f)}));
    // Two keys of three weights each: a, d, b are 0.1, 0.2, 0.3 at time 0 and 0.4, 0.5, 0.6 at
    // time 1.
    builder.AddChannel(walk, 4, "weights", {0.0f, 1.0f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
    return builder;
}

// `output` is only where the result is read from and is not added to the command; a caller either
// passes -o with the same path or relies on the default name.
Preview RunPreview(const std::vector<std::string>& arguments, const std::filesystem::path& output) {
    std::vector<std::string> command{"preview"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const cli_test::CommandResult result = cli_test::RunClipwright(command);
    Preview preview;
    preview.exitCode = result.exitCode;
    preview.out = result.out;
    preview.err = result.err;
    // After a failed run `json` stays null and `loaded` empty, so callers must check the exit code
    // first.
    if (result.exitCode == 0) {
        preview.json = GlbJson(fixture::ReadFileBytes(output));
        preview.loaded = Serialization::GLTFImport::LoadGLTF(output);
        EXPECT_NE(preview.loaded, nullptr) << "the library's loader refuses the preview";
    }
    return preview;
}

std::optional<Keys> ChannelKeys(const Serialization::LoadedGLTF& file, std::size_t node, Gltf::AnimationPath path,
                                std::size_t animation) {
    const Gltf::Animation& clip = file.asset.animations.at(animation);
    for (const Gltf::AnimationChannel& channel : clip.channels) {
        if (channel.nodeIndex != node || channel.path != path) {
            continue;
        }
        const Gltf::AnimationSampler& sampler = clip.samplers.at(channel.samplerIndex);
        // Weights are read as single floats, so their values number keys × targets: two keys of
        // three targets give six.
        const std::size_t width = path == Gltf::AnimationPath::Rotation  ? 4
                                  : path == Gltf::AnimationPath::Weights ? 1
                                                                         : 3;
        const auto input = Gltf::AccessorReader::Create(file.asset, sampler.inputAccessor, 1);
        const auto output = Gltf::AccessorReader::Create(file.asset, sampler.outputAccessor, width);
        EXPECT_TRUE(input && output);
        // EXPECT_TRUE records the failure but carries on, so this return is what keeps a null
        // reader from being used.
        if (!input || !output) {
            return std::nullopt;
        }
        Keys keys;
        keys.times.resize(input->Count());
        input->ReadRange(0, input->Count(), keys.times.data());
        keys.values.resize(output->Count() * width);
        output->ReadRange(0, output->Count(), keys.values.data());
        return keys;
    }
    return std::nullopt;
}

rapidjson::Document GlbJson(const std::vector<std::byte>& glb) {
    rapidjson::Document json;
    EXPECT_GE(glb.size(), 20u);
    // A GLB opens with a 12-byte header and an 8-byte chunk header, so the JSON length sits at
    // byte 12 and its text starts at byte 20.
    if (glb.size() < 20) {
        return json;
    }
    std::uint32_t length = 0;
    std::memcpy(&length, glb.data() + 12, sizeof(length));
    // The stated length is capped at the bytes that are there, so a wrong length cannot make the
    // parser read past the buffer.
    json.Parse<rapidjson::kParseValidateEncodingFlag>(reinterpret_cast<const char*>(glb.data() + 20),
                                                      std::min<std::size_t>(length, glb.size() - 20));
    EXPECT_FALSE(json.HasParseError());
    return json;
}

}  // namespace preview_test
