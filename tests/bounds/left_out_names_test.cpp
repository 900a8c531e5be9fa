// The report of what a clip left out copies each distinct name once: twenty thousand target names
// without a track, on two meshes that many weights channels drive, cost the import a fixed amount per
// name, not per mesh or per channel.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "heap_meter/heap_meter.h"
#include "serialization/import/gltf_import.h"
#include "support/gltf_fixture.h"

namespace {

using fixture::GltfBuilder;
using Serialization::GLTFImport;

constexpr std::size_t kNames = 20'000;
constexpr std::size_t kChannelsPerMesh = 64;
// A listed name is a string in a list grown by doubling (up to 64 bytes) and, while import runs, an
// entry of the set that keeps the list free of repeats (about 56 bytes with its bucket and the
// allocator's header). Copied again for each mesh or channel, the names would take 128 times this.
constexpr std::size_t kBytesPerListedName = 160;
// The clip itself: two joints' rest keys and the import's working tables.
constexpr std::size_t kClipBytes = std::size_t{64} << 10;

// Nodes "Face" and "Teeth", each with a mesh naming the same kNames targets, none a face target, and
// each driven by kChannelsPerMesh weights channels sharing one sampler; Face also turns.
GltfBuilder TwoMeshesOfUnknownTargets() {
    std::vector<std::string> names;
    names.reserve(kNames);
    for (std::size_t i = 0; i < kNames; ++i) {
        names.push_back("t" + std::to_string(i));
    }
    GltfBuilder builder;
    builder.AddNode({.name = "Face", .mesh = builder.AddMesh("face", names)});
    builder.AddNode({.name = "Teeth", .mesh = builder.AddMesh("teeth", names)});
    const std::size_t animation = builder.AddAnimation();
    builder.AddChannel(animation, 0, "weights", {0.0f}, std::vector<float>(kNames, 0.0f));
    builder.RepeatFirstChannel(animation, 2 * kChannelsPerMesh, 2);
    builder.AddChannel(animation, 0, "rotation", {0.0f}, {0, 0, 0, 1});  // the clip reaches the skeleton
    return builder;
}

TEST(LeftOutNames, EachDistinctNameCostsTheImportAFixedAmountOnce) {
    const auto file = GLTFImport::LoadGLTFFromMemory(TwoMeshesOfUnknownTargets().Bytes(fixture::Container::Glb));
    ASSERT_TRUE(file);
    const auto skeleton = GLTFImport::CreateSkeleton(*file);
    ASSERT_TRUE(skeleton->skeleton);

    Serialization::LeftOut leftOut;
    const heap_meter::PeakHeapMeter meter;
    const auto clip =
        GLTFImport::CreateRawAnimation(*file, file->asset.animations[0], *skeleton->skeleton, nullptr, &leftOut);
    const std::size_t peak = meter.PeakAbove(meter.StartBytes());

    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->morphTracks) << "no name has a track";
    ASSERT_EQ(leftOut.morphTargets.size(), kNames);
    EXPECT_EQ(leftOut.morphTargets.back(), "t" + std::to_string(kNames - 1));
    EXPECT_LT(peak, kNames * kBytesPerListedName + kClipBytes);
}

}  // namespace
