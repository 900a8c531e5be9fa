// Weights channels count against the file's budget like joint channels: 104 channels reusing one
// accessor of a million zeros (the file's own million bytes beside it) would hold 1.2 GB of morph keys,
// and with one non-zero weight write a 420 MB output. The clip is refused before anything is allocated
// for it, and the file is left as it was.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "animation/containers.h"
#include "clipwright.h"
#include "animation/morph_target_names.h"
#include "heap_meter/heap_meter.h"
#include "serialization/import/gltf_import.h"
#include "support/compression.h"
#include "support/gltf_fixture.h"
#include "support/temp_files.h"

namespace {

using fixture::GltfBuilder;
using Serialization::GLTFImport;

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kKeys = 1'000'000;
// The import asks its budget first and allocates nothing for a refused clip.
constexpr std::size_t kImportHeapLimit = kMiB;
// The call holds the skeleton, the clip file's content (a million bytes) and its document model.
constexpr std::size_t kCallHeapLimit = 16 * kMiB;

// Joint "Head", and one node per morph track, each with a mesh of that track's single target name.
// Every weights channel names one sampler whose input and output are the same accessor without a
// view: a million key times and weights, all 0 but one sparse 1.
GltfBuilder WeightsChannelsSharingAnAccessor() {
    GltfBuilder builder;
    builder.AddNode({.name = "Head"});
    for (std::size_t m = 0; m < Animation::kMorphTrackCount; ++m) {
        builder.AddMesh("face" + std::to_string(m), {std::string(Animation::kFaceMorphTargets[m])});
        builder.AddNode({.name = "Face" + std::to_string(m), .mesh = m});
    }
    const std::size_t animation = builder.AddAnimation();
    // The bytes a view-less accessor of kKeys elements needs beside it.
    builder.AddBufferView(std::vector<std::byte>(kKeys));
    const std::size_t indexView = builder.AddBufferView(fixture::ToBytes(std::vector<std::uint32_t>{7}));
    const std::size_t valueView = builder.AddBufferView(fixture::ToBytes(std::vector<float>{1.0f}));
    const std::size_t accessor =
        builder.AddAccessor({.componentType = 5126, .type = "SCALAR", .count = kKeys, .min = {{0}}, .max = {{1}}});
    builder.AddSparse(accessor, {.count = 1, .indexView = indexView, .indexComponentType = 5125, .valueView = valueView});

    const std::size_t sampler = builder.AddSampler(animation, accessor, accessor);
    for (std::size_t m = 0; m < Animation::kMorphTrackCount; ++m) {
        builder.AddChannelOn(animation, sampler, 1 + m, "weights");
    }
    return builder;
}

TEST(ImportWeightsChannels, ChannelsReusingAHugeAccessorAreRefusedBeforeAllocating) {
    const auto file =
        GLTFImport::LoadGLTFFromMemory(WeightsChannelsSharingAnAccessor().Bytes(fixture::Container::Glb));
    ASSERT_TRUE(file);
    ASSERT_EQ(std::count_if(file->asset.meshes.begin(), file->asset.meshes.end(),
                            [](const Gltf::Mesh& mesh) { return mesh.targetNames.has_value(); }),
              static_cast<std::ptrdiff_t>(Animation::kMorphTrackCount));
    const auto skeleton = GLTFImport::CreateSkeleton(*file);
    ASSERT_TRUE(skeleton->skeleton);
    const std::size_t documentBytes = file->budget.Used();

    const heap_meter::PeakHeapMeter meter;
    const auto clip = GLTFImport::CreateRawAnimation(*file, file->asset.animations[0], *skeleton->skeleton);
    EXPECT_LT(meter.PeakAbove(meter.StartBytes()), kImportHeapLimit);
    EXPECT_FALSE(clip);
    EXPECT_EQ(file->budget.Used(), documentBytes) << "a refused clip leaves no charge behind";
}

TEST(ImportWeightsChannels, TheCallFailsAndLeavesTheFileAsItWas) {
    const fixture::TempDir dir;
    GltfBuilder skeleton;
    skeleton.AddNode({.name = "Head"});
    const std::filesystem::path skeletonFile = skeleton.WriteFile(dir.File("skeleton.glb"), fixture::Container::Glb);
    const std::filesystem::path clipFile = WeightsChannelsSharingAnAccessor().WriteFile(
        dir.File("clip.glb.gz"), fixture::Container::Glb, fixture::Storage::Gzip);
    const std::vector<std::byte> before = fixture::ReadFileBytes(clipFile);

    const heap_meter::PeakHeapMeter meter;
    EXPECT_FALSE(OptimizeAnimation(clipFile.string().c_str(), skeletonFile.string().c_str(), 4, false));
    EXPECT_LT(meter.PeakAbove(meter.StartBytes()), kCallHeapLimit);
    EXPECT_EQ(fixture::ReadFileBytes(clipFile), before);
}

}  // namespace
