/*
 * Prepares the input of a library call and reads back its result. WriteClipFiles builds skeleton
 * and clip with the same joint names, and OutputJointNames unwraps an output layer by layer: gzip,
 * GLB, then the parsed asset. FolderEntries shows whether a call left extra files behind.
 */
#include "host_fixtures.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "gltf/parser.h"
#include "support/compression.h"
#include "support/gltf_fixture.h"
#include "support/temp_files.h"

namespace windows_host {

ClipFiles WriteClipFiles(const std::filesystem::path& folder, const std::wstring& clipName) {
    std::filesystem::create_directories(folder);
    fixture::GltfBuilder skeleton;
    skeleton.AddNode({.name = "Hips", .translation = {{0, 1, 0}}});
    skeleton.AddNode({.name = "Spine", .translation = {{0, 0.2f, 0}}});

    fixture::GltfBuilder clip;
    clip.AddNode({.name = "Hips"});
    clip.AddNode({.name = "Spine"});
    const std::size_t animation = clip.AddAnimation("walk");
    // Channels refer to nodes by the order they were added: 0 is Hips, 1 is Spine. The middle Hips
    // key, height 1.5 at 0.5, lies exactly halfway between 1 at 0 and 2 at 1, so interpolation
    // restores it.
    clip.AddChannel(animation, 0, "translation", {0.0f, 0.5f, 1.0f}, {0, 1, 0, 0, 1.5f, 0, 0, 2, 0});
    clip.AddChannel(animation, 1, "rotation", {0.0f, 1.0f}, {0, 0, 0, 1, 0, 0.70710677f, 0, 0.70710677f});

    ClipFiles files;
    files.skeleton = skeleton.WriteFile(folder / L"skeleton.glb", fixture::Container::Glb);
    files.clip = clip.WriteFile(folder / clipName, fixture::Container::Json, fixture::Storage::Gzip);
    return files;
}

std::vector<std::string> OutputJointNames(const std::filesystem::path& file) {
    const std::optional<std::vector<std::byte>> content = fixture::GunzipSingleMember(fixture::ReadFileBytes(file));
    // The size check must come before memcmp, which reads four bytes. Each rejected layer gives an
    // empty list, which cannot equal kJoints, so callers need just one comparison.
    if (!content || content->size() < 4 || std::memcmp(content->data(), "glTF", 4) != 0) {
        return {};
    }
    const Gltf::ParseResult parsed = Gltf::Parse(*content);
    if (parsed.error != Gltf::ParseError::None || parsed.asset.animations.size() != 1) {
        return {};
    }
    std::vector<std::string> names;
    for (const Gltf::Node& node : parsed.asset.nodes) {
        names.push_back(node.name);
    }
    return names;
}

std::vector<std::wstring> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().wstring());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace windows_host
