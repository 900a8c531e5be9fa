/*
 * Gives the export tests small hand-made clips to write and readers for what was written. The
 * accessor readers work on a finished asset or on a builder still being filled, and both go
 * through one bounds-checked routine that differs only in how it finds a buffer's bytes. A broken
 * accessor is recorded as a test failure and yields an empty result, so the calling test carries
 * on. The byte spans they return own nothing and hold only while the asset or builder keeps its
 * storage unchanged.
 */
#include "export/export_support.h"

#include <cstring>

#include <gtest/gtest.h>

#include "animation/morph_target_names.h"
#include "gltf/parser.h"

namespace exporttest {

std::unique_ptr<Keyframe::Skeleton> FlatSkeleton(const std::vector<std::string>& names) {
    return Keyframe::SkeletonBuilder()(names);
}

// The duration is stored as given and not derived from the last key, so the caller has to keep the
// two consistent.
Animation::ClipData JointClip(std::vector<Keyframe::JointTrack> tracks, float duration) {
    Animation::ClipData clip;
    clip.rawAnimation = std::make_unique<Keyframe::RawAnimation>();
    clip.rawAnimation->tracks = std::move(tracks);
    clip.rawAnimation->duration = duration;
    return clip;
}

// Holds one pose at every given time, with a rotation and a translation key for each; an empty
// list gives a track without these keys.
Keyframe::JointTrack TrackAt(const std::vector<float>& times, Keyframe::Quaternion rotation,
                             Keyframe::Float3 translation) {
    Keyframe::JointTrack track;
    for (float time : times) {
        track.rotations.push_back({time, rotation});
        track.translations.push_back({time, translation});
    }
    return track;
}

// Each track gets a single key with value 0 at ratio 0, so a test needs to set only the targets it
// cares about.
std::unique_ptr<Animation::MorphTracks> RestMorphTracks(float duration) {
    auto tracks = std::make_unique<Animation::MorphTracks>();
    tracks->duration = duration;
    for (Keyframe::RawFloatTrack& track : tracks->tracks) {
        track.keyframes = {{0.0f, 0.0f}};
    }
    return tracks;
}

void SetMorphTrack(Animation::MorphTracks& tracks, const std::string& name,
                   const std::vector<std::pair<float, float>>& ratioValues) {
    const auto& index = Animation::MorphTargetNames().index;
    const auto slot = index.find(name);
    // A fatal assertion leaves only this function: for an unknown name the tracks stay unchanged
    // and the calling test goes on.
    ASSERT_NE(slot, index.end()) << name;
    std::vector<Keyframe::RawFloatKeyframe>& keyframes = tracks.tracks.at(slot->second).keyframes;
    // Drops the rest key first, which would otherwise stay in front of the new ones, at ratio 0.
    keyframes.clear();
    for (const auto& [ratio, value] : ratioValues) {
        keyframes.push_back({ratio, value});
    }
}

namespace {

// The accessor's bytes inside the buffer `bufferBytes` finds for its view's buffer index.
template <class BufferBytes>
std::span<const std::byte> AccessorBytesIn(const Gltf::Asset& asset, std::size_t accessorIndex,
                                           const BufferBytes& bufferBytes) {
    if (accessorIndex >= asset.accessors.size()) {
        ADD_FAILURE() << "no accessor " << accessorIndex;
        return {};
    }
    const Gltf::Accessor& accessor = asset.accessors[accessorIndex];
    if (!accessor.bufferViewIndex || *accessor.bufferViewIndex >= asset.bufferViews.size()) {
        ADD_FAILURE() << "accessor " << accessorIndex << " has no buffer view";
        return {};
    }
    const Gltf::BufferView& view = asset.bufferViews[*accessor.bufferViewIndex];
    const std::optional<std::span<const std::byte>> buffer = bufferBytes(view.bufferIndex);
    // Counts every component as a 4-byte float and the elements as tightly packed, without looking
    // at the component type or the view's stride. Two Vec4 elements give 2 * 4 * 4 = 32 bytes.
    const std::size_t length = accessor.count * Gltf::ComponentCount(accessor.type) * sizeof(float);
    const std::size_t offset = view.byteOffset + accessor.byteOffset;
    // The length is compared with what remains after the offset, so no sum can wrap around.
    // Testing the offset first keeps that subtraction from going below zero.
    if (!buffer || offset > buffer->size() || length > buffer->size() - offset) {
        ADD_FAILURE() << "accessor " << accessorIndex << " runs past its buffer";
        return {};
    }
    return buffer->subspan(offset, length);
}

std::vector<float> Floats(std::span<const std::byte> bytes) {
    std::vector<float> values(bytes.size() / sizeof(float));
    // Copying avoids reading floats through a pointer that may not be aligned for them. An empty
    // vector may have a null data pointer, so it is skipped.
    if (!values.empty()) {
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    }
    return values;
}

}  // namespace

std::span<const std::byte> AccessorBytes(const Gltf::Asset& asset, std::size_t accessorIndex) {
    return AccessorBytesIn(asset, accessorIndex, [&asset](std::size_t buffer) { return Gltf::BufferBytes(asset, buffer); });
}

std::vector<float> AccessorFloats(const Gltf::Asset& asset, std::size_t accessor) {
    return Floats(AccessorBytes(asset, accessor));
}

std::span<const std::byte> AccessorBytes(const Serialization::AssetBuilder& builder, std::size_t accessorIndex) {
    return AccessorBytesIn(builder.asset, accessorIndex, [&builder](std::size_t buffer) {
        // An index past the list becomes nullopt, which the shared routine reports as a failure,
        // and ArrayBytes is never asked for it.
        return buffer < builder.asset.buffers.size() ? std::optional(Serialization::ArrayBytes(builder, buffer))
                                                     : std::nullopt;
    });
}

std::vector<float> AccessorFloats(const Serialization::AssetBuilder& builder, std::size_t accessor) {
    return Floats(AccessorBytes(builder, accessor));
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
    // The JSON chunk's length follows the 12-byte header. It covers the chunk's padding too, so
    // the text may end in spaces.
    std::memcpy(&length, glb.data() + 12, sizeof(length));
    // A length that reaches past the file gives an empty string instead of a read beyond the end.
    if (length > glb.size() - kJsonStart) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(glb.data() + kJsonStart), length);
}

std::optional<WrittenFile> ReadBack(std::vector<std::byte> glb) {
    // The text has to be copied out before the next line moves the bytes into the parser.
    std::string json = GlbJsonText(glb);
    Gltf::ParseResult parsed = Gltf::Parse(std::move(glb));
    if (parsed.error != Gltf::ParseError::None) {
        ADD_FAILURE() << "the written file does not parse: " << Gltf::ErrorName(parsed.error);
        return std::nullopt;
    }
    return WrittenFile{std::move(parsed.asset), std::move(json)};
}

}  // namespace exporttest
