#include "export/export_support.h"

#include <cstring>

#include <gtest/gtest.h>

#include "animation/morph_target_names.h"
#include "gltf/parser.h"

namespace exporttest {

std::unique_ptr<keyframe::Skeleton> FlatSkeleton(const std::vector<std::string>& names) {
    return keyframe::SkeletonBuilder()(names);
}

Animation::RawOzzAnimation JointClip(std::vector<keyframe::JointTrack> tracks, float duration) {
    Animation::RawOzzAnimation clip;
    clip.rawAnimation = std::make_unique<keyframe::RawAnimation>();
    clip.rawAnimation->tracks = std::move(tracks);
    clip.rawAnimation->duration = duration;
    return clip;
}

keyframe::JointTrack TrackAt(const std::vector<float>& times, keyframe::Quaternion rotation,
                             keyframe::Float3 translation) {
    keyframe::JointTrack track;
    for (float time : times) {
        track.rotations.push_back({time, rotation});
        track.translations.push_back({time, translation});
    }
    return track;
}

std::unique_ptr<Animation::MorphTracks> RestMorphTracks(float duration) {
    auto tracks = std::make_unique<Animation::MorphTracks>();
    tracks->duration = duration;
    for (keyframe::RawFloatTrack& track : tracks->tracks) {
        track.keyframes = {{0.0f, 0.0f}};
    }
    return tracks;
}

void SetMorphTrack(Animation::MorphTracks& tracks, const std::string& name,
                   const std::vector<std::pair<float, float>>& ratioValues) {
    const auto& index = Animation::MorphTargetNames().index;
    const auto slot = index.find(name);
    ASSERT_NE(slot, index.end()) << name;
    std::vector<keyframe::RawFloatKeyframe>& keyframes = tracks.tracks.at(slot->second).keyframes;
    keyframes.clear();
    for (const auto& [ratio, value] : ratioValues) {
        keyframes.push_back({ratio, value});
    }
}

std::span<const std::byte> AccessorBytes(const gltf::Asset& asset, std::size_t accessorIndex) {
    if (accessorIndex >= asset.accessors.size()) {
        ADD_FAILURE() << "no accessor " << accessorIndex;
        return {};
    }
    const gltf::Accessor& accessor = asset.accessors[accessorIndex];
    if (!accessor.bufferViewIndex || *accessor.bufferViewIndex >= asset.bufferViews.size()) {
        ADD_FAILURE() << "accessor " << accessorIndex << " has no buffer view";
        return {};
    }
    const gltf::BufferView& view = asset.bufferViews[*accessor.bufferViewIndex];
    const std::optional<std::span<const std::byte>> buffer = gltf::BufferBytes(asset, view.bufferIndex);
    const std::size_t length = accessor.count * gltf::ComponentCount(accessor.type) * sizeof(float);
    const std::size_t offset = view.byteOffset + accessor.byteOffset;
    if (!buffer || offset > buffer->size() || length > buffer->size() - offset) {
        ADD_FAILURE() << "accessor " << accessorIndex << " runs past its buffer";
        return {};
    }
    return buffer->subspan(offset, length);
}

std::vector<float> AccessorFloats(const gltf::Asset& asset, std::size_t accessor) {
    const std::span<const std::byte> bytes = AccessorBytes(asset, accessor);
    std::vector<float> values(bytes.size() / sizeof(float));
    if (!values.empty()) {
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    }
    return values;
}

std::vector<std::byte> FloatBytes(const std::vector<float>& values) {
    std::vector<std::byte> bytes(values.size() * sizeof(float));
    if (!bytes.empty()) {
        std::memcpy(bytes.data(), values.data(), bytes.size());
    }
    return bytes;
}

std::string GlbJsonText(std::span<const std::byte> glb) {
    constexpr std::size_t kJsonStart = 20;  // header (12 bytes), chunk length and chunk type
    if (glb.size() < kJsonStart) {
        return {};
    }
    std::uint32_t length = 0;
    std::memcpy(&length, glb.data() + 12, sizeof(length));
    if (length > glb.size() - kJsonStart) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(glb.data() + kJsonStart), length);
}

std::optional<WrittenFile> ReadBack(std::vector<std::byte> glb) {
    std::string json = GlbJsonText(glb);
    gltf::ParseResult parsed = gltf::Parse(std::move(glb));
    if (parsed.error != gltf::ParseError::None) {
        ADD_FAILURE() << "the written file does not parse: " << gltf::ErrorName(parsed.error);
        return std::nullopt;
    }
    return WrittenFile{std::move(parsed.asset), std::move(json)};
}

}  // namespace exporttest
