// Many channels feeding one joint: its key list is allocated once, at the size all of them give it,
// instead of growing (or being copied whole) channel by channel.

#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "heap_meter/heap_meter.h"
#include "serialization/import/gltf_import.h"
#include "support/gltf_fixture.h"

namespace {

using fixture::GltfBuilder;
using Serialization::GLTFImport;

constexpr std::size_t kChannels = 4'000;
constexpr std::size_t kKeys = 100;
constexpr std::size_t kTrackBytes = kChannels * kKeys * sizeof(Keyframe::RotationKey);
// Beside the one track: the rest keys, the key plan and the readers. A list that grows by copying
// holds its old and its new block at once, which would take the peak to twice the track or more.
constexpr std::size_t kImportHeapLimit = kTrackBytes + (std::size_t{1} << 20);

// Rotation channels all naming one sampler of kKeys keys, alternating between two nodes that carry the
// joint's name: key i holds the rotation (i, 0, 0, 1) at time i.
GltfBuilder RotationChannelsOnOneJoint() {
    GltfBuilder builder;
    builder.AddNode({.name = "Head"});
    builder.AddNode({.name = "Head.copy", .originalName = "Head"});
    std::vector<float> times(kKeys);
    std::vector<float> rotations(kKeys * 4, 0.0f);
    for (std::size_t i = 0; i < kKeys; ++i) {
        times[i] = static_cast<float>(i);
        rotations[i * 4] = static_cast<float>(i);
        rotations[i * 4 + 3] = 1.0f;
    }
    const std::size_t animation = builder.AddAnimation();
    builder.AddChannel(animation, 0, "rotation", times, rotations);
    builder.RepeatFirstChannel(animation, kChannels, 2);
    return builder;
}

TEST(ImportJointChannels, AJointTrackIsAllocatedOnceForAllItsChannels) {
    const auto file = GLTFImport::LoadGLTFFromMemory(RotationChannelsOnOneJoint().Bytes(fixture::Container::Glb));
    ASSERT_TRUE(file);
    const auto skeleton = GLTFImport::CreateSkeleton(*file);
    ASSERT_TRUE(skeleton->skeleton);
    ASSERT_EQ(skeleton->skeleton->NumJoints(), 1);

    const heap_meter::PeakHeapMeter meter;
    const auto clip = GLTFImport::CreateRawAnimation(*file, file->asset.animations[0], *skeleton->skeleton);
    const std::size_t peak = meter.PeakAbove(meter.StartBytes());

    ASSERT_TRUE(clip);
    const auto& rotations = clip->rawAnimation->tracks[0].rotations;
    ASSERT_EQ(rotations.size(), kChannels * kKeys);
    EXPECT_EQ(rotations.capacity(), rotations.size());
    EXPECT_LT(peak, kImportHeapLimit);
    // The channels' keys follow one another in channel order, as read.
    for (const std::size_t key : {std::size_t{0}, kKeys - 1, kKeys, kChannels * kKeys - 1}) {
        const float i = static_cast<float>(key % kKeys);
        EXPECT_EQ(rotations[key].time, i) << key;
        EXPECT_EQ(rotations[key].value, (Keyframe::Quaternion{i, 0, 0, 1})) << key;
    }
    EXPECT_EQ(clip->rawAnimation->duration, static_cast<float>(kKeys - 1));
}

}  // namespace
