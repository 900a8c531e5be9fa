// An accessor without a buffer view reads as zeros, but a tiny file could declare any count for one
// and make import produce that many keys. Its count may not exceed the bytes the asset's buffers hold.

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "gltf/accessor_reader.h"
#include "serialization/import/gltf_import.h"
#include "support/gltf_fixture.h"

namespace {

using Serialization::GLTFImport;

constexpr std::size_t kHuge = std::numeric_limits<std::size_t>::max();

// Buffer 0 owns eight bytes: two uint16 sparse indices and one float value; accessor 0 has no view.
Gltf::Asset ViewLess(std::size_t count, bool sparse) {
    Gltf::Asset asset;
    Gltf::Buffer& buffer = asset.buffers.emplace_back();
    buffer.byteLength = 8;
    buffer.data = std::vector<std::byte>{std::byte{0}, std::byte{0}, std::byte{0}, std::byte{0},
                                         std::byte{0}, std::byte{0}, std::byte{0x80}, std::byte{0x3F}};
    asset.bufferViews.push_back({0, 0, 2, {}, {}, {}});
    asset.bufferViews.push_back({0, 4, 4, {}, {}, {}});
    Gltf::Accessor& accessor = asset.accessors.emplace_back();
    accessor.count = count;
    if (sparse) {
        accessor.sparse = Gltf::SparseAccessor{1, 0, 0, Gltf::ComponentType::UnsignedShort, 1, 0};
    }
    return asset;
}

TEST(ViewLessAccessorCount, BoundedByTheBytesTheBuffersHold) {
    struct Case {
        std::size_t count;
        bool readable;
    };
    for (const bool sparse : {false, true}) {
        for (const Case& c : {Case{1, true}, Case{8, true}, Case{9, false}, Case{kHuge, false}}) {
            const Gltf::Asset asset = ViewLess(c.count, sparse);
            const std::optional<Gltf::AccessorReader> reader = Gltf::AccessorReader::Create(asset, 0, 1);
            ASSERT_EQ(reader.has_value(), c.readable) << c.count << (sparse ? " sparse" : "");
            if (reader) {
                float first = -1.0f;
                reader->Read(0, &first);
                EXPECT_EQ(first, sparse ? 1.0f : 0.0f);
            }
        }
    }
    Gltf::Asset external = ViewLess(1, false);
    external.buffers[0].data = std::monostate{};
    EXPECT_FALSE(Gltf::AccessorReader::Create(external, 0, 1)) << "a buffer kept in another file holds nothing";
}

// A joint channel and a weights channel whose accessors declare `count` elements without a view: import
// skips both, as it does any channel it cannot read, instead of reserving room for the keys.
TEST(ViewLessAccessorCount, ImportSkipsAChannelOfAbsurdCount) {
    for (const std::size_t count : {kHuge, std::size_t{1} << 33}) {
        fixture::GltfBuilder builder;
        builder.AddMesh("face", {"jawOpen"});
        builder.AddNode({.name = "Hips"});
        builder.AddNode({.name = "Face", .mesh = 0});
        builder.AddAnimation();
        builder.AddChannel(0, 0, "translation", {0.0f, 1.0f}, {0, 0, 0, 1, 1, 1});
        builder.AddChannel(0, 1, "weights", {0.0f, 1.0f}, {0, 1});
        const std::size_t times =
            builder.AddAccessor({.componentType = 5126, .type = "SCALAR", .count = count, .min = {{0}}, .max = {{1}}});
        const std::size_t translations = builder.AddAccessor({.componentType = 5126, .type = "VEC3", .count = count});
        const std::size_t weights = builder.AddAccessor({.componentType = 5126, .type = "SCALAR", .count = count});
        rapidjson::Value& samplers = builder.Json()["animations"][0]["samplers"];
        samplers[0]["input"] = static_cast<std::uint64_t>(times);
        samplers[0]["output"] = static_cast<std::uint64_t>(translations);
        samplers[1]["input"] = static_cast<std::uint64_t>(times);
        samplers[1]["output"] = static_cast<std::uint64_t>(weights);

        const auto file = GLTFImport::LoadGLTFFromMemory(builder.Bytes(fixture::Container::Glb));
        ASSERT_TRUE(file);
        const auto skeleton = GLTFImport::CreateSkeleton(*file);
        ASSERT_TRUE(skeleton->skeleton);
        const auto clip = GLTFImport::CreateRawAnimation(*file, file->asset.animations[0], *skeleton->skeleton);
        const auto& hips = clip->rawAnimation->tracks[0].translations;
        ASSERT_EQ(hips.size(), 1u) << count;
        EXPECT_EQ(hips[0].time, GLTFImport::kRestKeyTime);
        EXPECT_FALSE(clip->morphTracks) << count;
    }
}

}  // namespace
