#pragma once
// Builders for the clips and skeletons the export suite feeds in, and readers for what comes out.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "animation/containers.h"
#include "gltf/document.h"
#include "serialization/export/asset_builder.h"

namespace exporttest {

// Every joint a root, in the order given.
std::unique_ptr<Keyframe::Skeleton> FlatSkeleton(const std::vector<std::string>& names);

// A clip of the given joint tracks without morph tracks.
Animation::ClipData JointClip(std::vector<Keyframe::JointTrack> tracks, float duration = 1.0f);

// A joint track with one rotation and one translation key per time.
Keyframe::JointTrack TrackAt(const std::vector<float>& times, Keyframe::Quaternion rotation = {},
                             Keyframe::Float3 translation = {});

// 104 tracks at rest: one keyframe {linear, 0, 0} each.
std::unique_ptr<Animation::MorphTracks> RestMorphTracks(float duration);

// Replaces the keyframes of the named slot by linear keyframes {ratio, value}.
void SetMorphTrack(Animation::MorphTracks& tracks, const std::string& name,
                   const std::vector<std::pair<float, float>>& ratioValues);

// The bytes an accessor of float components covers, read through its buffer view; empty (and a
// failed test) when they do not lie inside the buffer.
std::span<const std::byte> AccessorBytes(const Gltf::Asset& asset, std::size_t accessor);
std::vector<float> AccessorFloats(const Gltf::Asset& asset, std::size_t accessor);
// The same for an asset still being built, whose buffers are ranges of the builder's arrays.
std::span<const std::byte> AccessorBytes(const Serialization::AssetBuilder& builder, std::size_t accessor);
std::vector<float> AccessorFloats(const Serialization::AssetBuilder& builder, std::size_t accessor);

// The bytes of a list of floats, as an accessor holds them.
std::vector<std::byte> FloatBytes(const std::vector<float>& values);

// The text of a GLB's JSON chunk; empty when the container is too short.
std::string GlbJsonText(std::span<const std::byte> glb);

// A written GLB read back: the parsed document and the JSON chunk's text.
struct WrittenFile {
    Gltf::Asset asset;
    std::string json;
};
std::optional<WrittenFile> ReadBack(std::vector<std::byte> glb);

}  // namespace exporttest
