/*
 * Builds the small glTF skeleton and clips that the command tests write to disk, and reads back
 * what the command prints or saves. The clip variants start from Clip and append to it, so they
 * keep its nodes and its animation 0. Channels name their node by the order of the AddNode calls,
 * so moving one of those calls makes channels drive another joint.
 */
#include "cli_fixtures.h"

#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "serialization/import/gltf_import.h"

namespace cli_test {

std::vector<float> TurnsAboutZ(const std::vector<float>& angles) {
    std::vector<float> values;
    for (const float angle : angles) {
        // A quaternion holds the half angle: 0.8 rad gives (0, 0, sin 0.4, cos 0.4), about (0, 0,
        // 0.389, 0.921).
        values.insert(values.end(), {0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2)});
    }
    return values;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search resumes behind the whole match, so "aa" counts once in "aaa". `part` must not be
    // empty, as its length is the step forward.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

fixture::GltfBuilder Skeleton() {
    fixture::GltfBuilder builder;
    builder.AddNode({.name = "Hips", .translation = {{0, 1, 0}}});
    builder.AddNode({.name = "Spine", .translation = {{0, 0.2f, 0}}});
    builder.AddNode({.name = "Head", .translation = {{0, 0.3f, 0}}});
    return builder;
}

fixture::GltfBuilder Clip(const ClipChanges& changes) {
    fixture::GltfBuilder builder;
    builder.AddMesh("face", {"jawOpen", "browLowererL", "Freckles"});
    builder.AddNode({.name = "Hips"});
    builder.AddNode({.name = "Spine"});
    builder.AddNode({.name = "Head"});
    builder.AddNode({.name = "Face", .mesh = 0});
    const std::size_t animation = builder.AddAnimation("clip");
    const float x = changes.hipsOffset;
    builder.AddChannel(animation, 0, "translation", {0.0f, 0.5f, 1.0f}, {x, 1, 0, x, 1.1f, 0, x, 1.3f, 0});
    builder.AddChannel(animation, 0, "rotation", {0.0f, 0.5f, 1.0f}, TurnsAboutZ({0.0f, 0.4f + changes.hipsTurn, 0.8f}));
    // Only the channel goes; the Spine node stays in the file, so a comparison can still use its
    // rest pose.
    if (!changes.withoutSpineChannel) {
        builder.AddChannel(animation, 1, "rotation", {0.0f, 1.0f}, TurnsAboutZ({0.0f, 0.3f}));
    }
    builder.AddChannel(animation, 2, "translation", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f},
                       {0, 0, 0, 0.25f, 0, 0, 0.5f, changes.headShift, 0, 0.75f, 0, 0, 1, 0, 0});
    // Each key holds three weights in the mesh's target order, so jawOpen reads 0, 0.5, 1 down the
    // keys while the other two stay at 0.5 and 0.7.
    builder.AddChannel(animation, 3, "weights", {0.0f, 0.5f, 1.0f},
                       {0.0f, 0.5f, 0.7f, 0.5f, 0.5f, 0.7f, 1.0f + changes.jawOpenShift, 0.5f, 0.7f});
    return builder;
}

fixture::GltfBuilder ClipWithOverlappingChannels() {
    fixture::GltfBuilder builder = Clip();
    builder.AddChannel(0, 0, "rotation", {0.0f, 0.5f}, TurnsAboutZ({0.0f, 0.1f}));
    return builder;
}

fixture::GltfBuilder ClipRequiring(const char* extension) {
    fixture::GltfBuilder builder = Clip();
    auto& allocator = builder.Allocator();
    rapidjson::Value required(rapidjson::kArrayType);
    // StringRef keeps the pointer without copying the text, so `extension` must outlive the
    // builder's use.
    required.PushBack(rapidjson::StringRef(extension), allocator);
    builder.Json().AddMember("extensionsRequired", required, allocator);
    return builder;
}

std::vector<rapidjson::Document> JsonLines(const std::string& text) {
    std::vector<rapidjson::Document> documents;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        rapidjson::Document document;
        document.Parse<rapidjson::kParseValidateEncodingFlag>(line.c_str());
        // These checks do not stop the loop, so the result has one entry per line even when a line
        // is bad.
        EXPECT_FALSE(document.HasParseError()) << line;
        EXPECT_TRUE(document.IsObject()) << line;
        documents.push_back(std::move(document));
    }
    return documents;
}

KeyCounts CountKeys(const Serialization::LoadedGLTF& file) {
    KeyCounts counts;
    const Gltf::Animation& animation = file.asset.animations.at(0);
    for (const Gltf::AnimationChannel& channel : animation.channels) {
        // The sampler's input holds one time per key, whatever the size of the values. Channels
        // that share a sampler each add its keys.
        const std::size_t keys = file.asset.accessors.at(animation.samplers.at(channel.samplerIndex).inputAccessor).count;
        if (channel.path == Gltf::AnimationPath::Translation) {
            counts.translation += keys;
        } else if (channel.path == Gltf::AnimationPath::Rotation) {
            counts.rotation += keys;
        }
    }
    return counts;
}

std::unique_ptr<Serialization::LoadedGLTF> Load(const std::filesystem::path& file) {
    return Serialization::GLTFImport::LoadGLTF(file);
}

}  // namespace cli_test
