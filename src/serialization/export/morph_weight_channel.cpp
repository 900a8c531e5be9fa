#include "serialization/export/morph_weight_channel.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "animation/morph_target_names.h"

namespace Serialization {

// A track holding one keyframe of weight 0 (or -0) is at rest and left out; a NaN weight is not 0.
// A track without keyframes has no value to write and is left out as well.
bool IsExportedMorphTrack(const Keyframe::RawFloatTrack& track) {
    const auto& keyframes = track.keyframes;
    return !keyframes.empty() && !(keyframes.size() == 1 && keyframes.front().value == 0.0f);
}

namespace {

// The track whose keyframes give the weights channel its key times: the first exported track with more
// than one keyframe, else the first exported one; none when no track is exported. Every exported track
// has at least one keyframe, so the chosen track supplies at least one key time.
std::optional<std::size_t> TimeTrackIndex(const Animation::MorphTracks& morph) {
    std::optional<std::size_t> first;
    for (std::size_t k = 0; k < morph.tracks.size(); ++k) {
        const Keyframe::RawFloatTrack& track = morph.tracks[k];
        if (!IsExportedMorphTrack(track)) {
            continue;
        }
        if (track.keyframes.size() > 1) {
            return k;
        }
        if (!first) {
            first = k;
        }
    }
    return first;
}

// A keyframe's ratio as the seconds the weights channel writes: the same 32-bit product.
float KeyTime(const Keyframe::RawFloatKeyframe& key, float duration) { return key.ratio * duration; }

std::vector<float> WeightTable(const std::vector<Keyframe::RawFloatTrack*>& exported, std::size_t keyCount) {
    std::vector<float> table;
    table.reserve(keyCount * exported.size());
    for (std::size_t key = 0; key < keyCount; ++key) {
        for (const Keyframe::RawFloatTrack* track : exported) {
            const auto& keyframes = track->keyframes;
            table.push_back(keyframes[std::min(key, keyframes.size() - 1)].value);
        }
    }
    return table;
}

}  // namespace

std::optional<float> MorphChannelEnd(const Animation::ClipData& clip) {
    if (!clip.morphTracks) {
        return std::nullopt;
    }
    const std::optional<std::size_t> timeTrack = TimeTrackIndex(*clip.morphTracks);
    if (!timeTrack) {
        return std::nullopt;
    }
    return KeyTime(clip.morphTracks->tracks[*timeTrack].keyframes.back(), clip.morphTracks->duration);
}

std::vector<std::string> AddMorphWeightChannel(AssetBuilder& builder, Gltf::Animation& animation,
                                               Animation::ClipData& clip) {
    if (!clip.morphTracks) {
        return {};
    }
    Animation::MorphTracks& morph = *clip.morphTracks;

    // Track k carries face target k; the names of the tracks left out are dropped.
    const std::vector<std::string>& faceTargets = Animation::MorphTargetNames().list;
    std::vector<std::string> names;
    std::vector<Keyframe::RawFloatTrack*> exported;
    for (std::size_t k = 0; k < morph.tracks.size(); ++k) {
        if (IsExportedMorphTrack(morph.tracks[k])) {
            names.push_back(faceTargets[k]);
            exported.push_back(&morph.tracks[k]);
        }
    }
    if (exported.empty()) {
        return {};
    }

    Gltf::Asset& asset = builder.asset;
    Gltf::Node holder;
    holder.name = kMorphTargetHolderName;
    holder.meshIndex = asset.meshes.size();
    asset.nodes.push_back(std::move(holder));

    Gltf::Primitive primitive;
    primitive.attributes.emplace_back("POSITION", 0);
    Gltf::Mesh mesh;
    mesh.name = kMorphTargetHolderName;
    mesh.primitives.push_back(std::move(primitive));
    asset.meshes.push_back(std::move(mesh));

    std::vector<Keyframe::RawFloatKeyframe>& keys = morph.tracks[*TimeTrackIndex(morph)].keyframes;
    for (Keyframe::RawFloatKeyframe& key : keys) {
        key.ratio = KeyTime(key, morph.duration);
    }
    const std::size_t input = AddAccessor(builder, 0.0, static_cast<double>(morph.duration), Gltf::AccessorType::Scalar,
                                          keys.size(), ReusePool::KeyTimes,
                                          FieldOf(keys, &Keyframe::RawFloatKeyframe::ratio));
    std::vector<float> table = WeightTable(exported, keys.size());
    const std::size_t output = AddAccessor(builder, 0.0, 0.0, Gltf::AccessorType::Scalar, table.size(),
                                           ReusePool::MorphWeights, ElementsOf(table));

    animation.samplers.push_back({input, output, Gltf::AnimationInterpolation::Linear});
    Gltf::AnimationChannel channel;
    channel.samplerIndex = animation.samplers.size() - 1;
    channel.nodeIndex = asset.nodes.size() - 1;
    channel.path = Gltf::AnimationPath::Weights;
    animation.channels.push_back(channel);
    return names;
}

}  // namespace Serialization
