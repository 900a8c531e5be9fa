/*
 * Builds, afresh on each call, in-memory skeleton and clip builders that a test can still extend
 * or edit before writing them out; the clip lists its nodes in another order than the skeleton, so
 * tracks have to be matched by name, not by index.
 */
#include "entry_fixtures.h"

#include "support/compression.h"
#include "support/temp_files.h"

namespace entry_test {

fixture::GltfBuilder Skeleton() {
    fixture::GltfBuilder builder;
    builder.AddNode({.name = "Hips", .translation = {{0, 1, 0}}});
    builder.AddNode({.name = "Spine", .translation = {{0, 0.2f, 0}}, .rotation = {{0, 0, 0.6f, 0.8f}}});
    builder.AddNode({.name = "Head", .translation = {{0, 0.3f, 0}}, .scale = {{2, 2, 2}}});
    // The first Spine has to win: the suites expect three joints and a Spine rest height of 0.2,
    // not 9.
    builder.AddNode({.name = "Spine", .translation = {{9, 9, 9}}});
    return builder;
}

fixture::GltfBuilder Clip() {
    fixture::GltfBuilder builder;
    builder.AddMesh("face", {"jawOpen", "Freckles", "browLowererL"});
    // Channels refer to nodes by this order: Extra 0, Head 1, Hips 2, Spine 3, Face 4. Other tests
    // rely on 2 and 4 too.
    builder.AddNode({.name = "Extra"});
    builder.AddNode({.name = "Head"});
    builder.AddNode({.name = "Hips"});
    builder.AddNode({.name = "Spine", .translation = {{0, 0.25f, 0}}});
    builder.AddNode({.name = "Face", .mesh = 0});
    const std::size_t animation = builder.AddAnimation("first");
    builder.AddChannel(animation, 2, "rotation", {0.0f, 0.5f, 1.0f},
                       {0, 0, 0, 1, 0, 0.38268343f, 0, 0.9238795f, 0, 0.70710677f, 0, 0.70710677f});
    builder.AddChannel(animation, 2, "translation", {0.0f, 0.5f, 1.0f}, {0, 1, 0, 0, 1.1f, 0, 0, 1.3f, 0});
    builder.AddChannel(animation, 1, "translation", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f},
                       {0, 0, 0, 0.25f, 0, 0, 0.5f, 0, 0, 0.75f, 0, 0, 1, 0, 0});
    builder.AddChannel(animation, 0, "translation", {0.0f, 3.0f}, {5, 5, 5, 6, 6, 6});
    // Three weights per key, in the mesh's target order: jawOpen goes 0, 0.5, 1, while Freckles
    // stays at 0.7.
    builder.AddChannel(animation, 4, "weights", {0.0f, 0.5f, 1.0f},
                       {0.0f, 0.7f, 0.5f, 0.5f, 0.7f, 0.5f, 1.0f, 0.7f, 0.5f});
    const std::size_t second = builder.AddAnimation("second");
    builder.AddChannel(second, 3, "translation", {0.0f, 9.0f}, {7, 7, 7, 8, 8, 8});
    return builder;
}

std::optional<std::vector<std::byte>> SingleGzipMember(const std::filesystem::path& file) {
    return fixture::GunzipSingleMember(fixture::ReadFileBytes(file));
}

}  // namespace entry_test
