// Channels that share one accessor share its reader: the sparse indices of an accessor are checked
// once, however many channels name it, and the import holds nothing that grows with the channels.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "heap_meter/heap_meter.h"
#include "serialization/import/accessor_reader_cache.h"
#include "serialization/import/gltf_import.h"
#include "support/gltf_fixture.h"

namespace {

using fixture::GltfBuilder;
using Serialization::GLTFImport;

constexpr std::size_t kChannels = 100'000;
constexpr std::size_t kSparseEntries = 65'535;
// The clip's two rest keys, the key plan of one joint and the cache's two readers, with room for the
// rounding of blocks; nothing of it grows with the channel count.
constexpr std::size_t kImportHeapLimit = std::size_t{64} << 10;

// Rotation channels on one joint, all naming one sampler: its input holds one key, its output is an
// accessor without a view whose 65,535 elements are all substituted by sparse values. The counts
// differ, so import skips every channel, but only after opening both of its accessors.
GltfBuilder ChannelsSharingASparseAccessor() {
    GltfBuilder builder;
    builder.AddNode({.name = "Head"});
    builder.AddChannel(builder.AddAnimation(), 0, "rotation", {0.0f}, {0, 0, 0, 1});
    std::vector<std::uint16_t> indices(kSparseEntries);
    std::vector<std::int8_t> values(kSparseEntries * 4, 0);
    for (std::size_t i = 0; i < kSparseEntries; ++i) {
        indices[i] = static_cast<std::uint16_t>(i);
        values[i * 4 + 3] = 127;
    }
    const std::size_t indexView = builder.AddBufferView(fixture::ToBytes(indices));
    const std::size_t valueView = builder.AddBufferView(fixture::ToBytes(values));
    const std::size_t output =
        builder.AddAccessor({.componentType = 5120, .type = "VEC4", .count = kSparseEntries, .normalized = true});
    builder.AddSparse(output, {.count = kSparseEntries,
                               .indexView = indexView,
                               .indexComponentType = 5123,
                               .valueView = valueView});
    builder.Json()["animations"][0]["samplers"][0]["output"] = static_cast<std::uint64_t>(output);
    builder.RepeatFirstChannel(0, kChannels);
    return builder;
}

TEST(ImportSharedAccessor, EachAccessorIsCheckedOnceForAllItsChannels) {
    const auto file = GLTFImport::LoadGLTFFromMemory(ChannelsSharingASparseAccessor().Bytes(fixture::Container::Glb));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->asset.animations[0].channels.size(), kChannels);
    const auto skeleton = GLTFImport::CreateSkeleton(*file);
    ASSERT_TRUE(skeleton->skeleton);

    Serialization::AccessorReaderCache readers(file->asset);
    const heap_meter::PeakHeapMeter meter;
    const auto clip = GLTFImport::CreateRawAnimation(*file, file->asset.animations[0], *skeleton->skeleton, readers);
    const std::size_t peak = meter.PeakAbove(meter.StartBytes());

    ASSERT_TRUE(clip);
    const auto& rotations = clip->rawAnimation->tracks[0].rotations;
    ASSERT_EQ(rotations.size(), 1u) << "every channel is skipped";
    EXPECT_EQ(rotations[0].time, GLTFImport::kRestKeyTime);
    EXPECT_EQ(readers.ReadersBuilt(), 2u) << "one reader for the key times, one for the sparse rotations";
    EXPECT_LT(peak, kImportHeapLimit);
}

}  // namespace
