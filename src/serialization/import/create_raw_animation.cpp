#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gltf/accessor_reader.h"
#include "serialization/import/gltf_import.h"

namespace Serialization {
namespace {

constexpr std::size_t kNoJoint = static_cast<std::size_t>(-1);

const std::string& NodeName(const LoadedGLTF& source, std::size_t nodeIndex) {
    const auto override = source.nodeNameOverrides.find(nodeIndex);
    return override != source.nodeNameOverrides.end() ? override->second : source.asset.nodes[nodeIndex].name;
}

struct RestFallback {
    keyframe::Float3 translation{};
    keyframe::Quaternion rotation{};
};

struct ChannelReaders {
    gltf::AccessorReader times;
    gltf::AccessorReader values;
};

// The readers of a joint channel's keys, or nothing for a channel import skips: a dangling sampler or
// accessor, an accessor that cannot be read, or input and output counts that differ or are 0 (a
// CUBICSPLINE output holds three values per key).
std::optional<ChannelReaders> OpenJointChannel(const gltf::Asset& asset, const gltf::Animation& animation,
                                               const gltf::AnimationChannel& channel) {
    if (channel.samplerIndex >= animation.samplers.size()) {
        return std::nullopt;
    }
    const gltf::AnimationSampler& sampler = animation.samplers[channel.samplerIndex];
    const std::size_t components = channel.path == gltf::AnimationPath::Rotation ? 4 : 3;
    std::optional<gltf::AccessorReader> times = gltf::AccessorReader::Create(asset, sampler.inputAccessor, 1);
    std::optional<gltf::AccessorReader> values = gltf::AccessorReader::Create(asset, sampler.outputAccessor, components);
    if (!times || !values || times->Count() != values->Count() || times->Count() == 0) {
        return std::nullopt;
    }
    return ChannelReaders{*times, *values};
}

// Appends one channel's keys to its joint track; a channel import skips adds nothing.
void ImportJointChannel(const LoadedGLTF& source, const gltf::Animation& animation,
                        const gltf::AnimationChannel& channel, keyframe::RawAnimation& clip, std::size_t joint) {
    const std::optional<ChannelReaders> readers = OpenJointChannel(source.asset, animation, channel);
    if (!readers) {
        return;
    }
    const gltf::AccessorReader& times = readers->times;
    const gltf::AccessorReader& values = readers->values;
    const std::size_t components = channel.path == gltf::AnimationPath::Rotation ? 4 : 3;
    keyframe::JointTrack& track = clip.tracks[joint];
    const std::size_t count = times.Count();
    const bool keepsValues =
        channel.path == gltf::AnimationPath::Translation || channel.path == gltf::AnimationPath::Rotation;
    if (channel.path == gltf::AnimationPath::Translation) {
        track.translations.reserve(track.translations.size() + count);
    } else if (channel.path == gltf::AnimationPath::Rotation) {
        track.rotations.reserve(track.rotations.size() + count);
    }
    // Both lists are read whole first: one pass over each accessor instead of a call per element.
    std::vector<float> keyTimes(count);
    times.ReadRange(0, count, keyTimes.data());
    std::vector<float> keyValues(keepsValues ? count * components : 0);
    if (keepsValues) {
        values.ReadRange(0, count, keyValues.data());
    }
    for (std::size_t i = 0; i < count; ++i) {
        const float time = keyTimes[i];
        if (time > clip.duration) {
            clip.duration = time;
        }
        const std::size_t value = i * components;
        switch (channel.path) {
            case gltf::AnimationPath::Translation:
                track.translations.push_back({time, {keyValues[value], keyValues[value + 1], keyValues[value + 2]}});
                break;
            case gltf::AnimationPath::Rotation:
                track.rotations.push_back(
                    {time, {keyValues[value], keyValues[value + 1], keyValues[value + 2], keyValues[value + 3]}});
                break;
            case gltf::AnimationPath::Scale:
            case gltf::AnimationPath::Weights:
                // Scale keys only extend the duration; the output carries no scale.
                break;
        }
    }
}

// Channels may share one accessor, and several channels may feed one joint, so the keys a clip holds
// are not bounded by the bytes of its file: a few kilobytes could otherwise ask for gigabytes. A clip
// may hold a fixed allowance plus a generous multiple of its file's accessor data.
constexpr std::uint64_t kKeyBytesAllowance = 256ull << 20;
constexpr std::uint64_t kKeyBytesPerDataByte = 16;

bool KeysFitTheFile(const LoadedGLTF& source, const gltf::Animation& animation,
                    const std::vector<std::size_t>& nodeJointIndex) {
    const gltf::Asset& asset = source.asset;
    std::uint64_t dataBytes = 0;
    for (std::size_t b = 0; b < asset.buffers.size(); ++b) {
        if (const auto bytes = gltf::BufferBytes(asset, b)) {
            dataBytes += bytes->size();
        }
    }
    const std::uint64_t limit = kKeyBytesAllowance + kKeyBytesPerDataByte * dataBytes;
    std::uint64_t keyBytes = 0;
    for (const gltf::AnimationChannel& channel : animation.channels) {
        if (!channel.nodeIndex || *channel.nodeIndex >= nodeJointIndex.size() ||
            nodeJointIndex[*channel.nodeIndex] == kNoJoint) {
            continue;
        }
        if (channel.path != gltf::AnimationPath::Translation && channel.path != gltf::AnimationPath::Rotation) {
            continue;
        }
        // Only channels import reads count, so a skipped channel never refuses the clip.
        const std::optional<ChannelReaders> readers = OpenJointChannel(asset, animation, channel);
        if (!readers) {
            continue;
        }
        const std::uint64_t count = readers->times.Count();
        if (channel.path == gltf::AnimationPath::Translation) {
            keyBytes += count * sizeof(keyframe::TranslationKey);
        } else if (channel.path == gltf::AnimationPath::Rotation) {
            keyBytes += count * sizeof(keyframe::RotationKey);
        }
        if (keyBytes > limit) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<Animation::RawOzzAnimation> GLTFImport::CreateRawAnimation(const LoadedGLTF& source,
                                                                           const gltf::Animation& animation,
                                                                           const keyframe::Skeleton& skeleton) {
    const std::span<const std::string> jointNames = skeleton.JointNames();
    std::unordered_map<std::string_view, std::size_t> jointByName;
    jointByName.reserve(jointNames.size());
    for (std::size_t k = 0; k < jointNames.size(); ++k) {
        jointByName.emplace(jointNames[k], k);
    }

    // A joint without a channel holds its node's transform from this file; when several nodes carry
    // the joint's name, the last one in file order.
    std::vector<RestFallback> fallback(jointNames.size());
    const std::vector<gltf::Node>& nodes = source.asset.nodes;
    std::vector<std::size_t> nodeJointIndex(nodes.size(), kNoJoint);
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const auto joint = jointByName.find(NodeName(source, n));
        if (joint == jointByName.end()) {
            continue;
        }
        nodeJointIndex[n] = joint->second;
        const gltf::Node& node = nodes[n];
        fallback[joint->second] = {{node.translation[0], node.translation[1], node.translation[2]},
                                   {node.rotation[0], node.rotation[1], node.rotation[2], node.rotation[3]}};
    }

    if (!KeysFitTheFile(source, animation, nodeJointIndex)) {
        return nullptr;
    }

    auto clip = std::make_unique<Animation::RawOzzAnimation>();
    clip->rawAnimation = std::make_unique<keyframe::RawAnimation>();
    keyframe::RawAnimation& raw = *clip->rawAnimation;
    raw.duration = kMinClipDuration;
    raw.tracks.resize(jointNames.size());

    for (const gltf::AnimationChannel& channel : animation.channels) {
        if (!channel.nodeIndex || *channel.nodeIndex >= nodes.size()) {
            continue;
        }
        if (channel.path == gltf::AnimationPath::Weights) {
            ImportMorphWeights(source, animation, channel, *clip);
            continue;
        }
        const std::size_t joint = nodeJointIndex[*channel.nodeIndex];
        if (joint == kNoJoint) {
            continue;
        }
        ImportJointChannel(source, animation, channel, raw, joint);
    }

    for (std::size_t k = 0; k < raw.tracks.size(); ++k) {
        keyframe::JointTrack& track = raw.tracks[k];
        if (track.rotations.empty()) {
            track.rotations.push_back({kRestKeyTime, fallback[k].rotation});
        }
        if (track.translations.empty()) {
            track.translations.push_back({kRestKeyTime, fallback[k].translation});
        }
    }
    if (clip->morphTracks) {
        for (keyframe::RawFloatTrack& track : clip->morphTracks->tracks) {
            if (track.keyframes.empty()) {
                track.keyframes.push_back({keyframe::RawTrackInterpolation::kLinear, 0.0f, 0.0f});
            }
        }
    }
    return clip;
}

}  // namespace Serialization
