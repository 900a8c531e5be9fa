#include "serialization/export/gltf_export.h"

#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "gltf/glb_writer.h"
#include "serialization/export/asset_builder.h"
#include "serialization/export/morph_weight_channel.h"

namespace Serialization {
namespace {

constexpr const char* kAnimationName = "Animation";

// Key values are gathered as packed 32-bit float components.
static_assert(sizeof(Keyframe::Quaternion) == 16 && sizeof(Keyframe::Float3) == 12);

struct SamplerAccessors {
    std::size_t input = 0;
    std::size_t output = 0;
    friend bool operator==(const SamplerAccessors&, const SamplerAccessors&) = default;
};

struct SamplerAccessorsHash {
    std::size_t operator()(const SamplerAccessors& key) const noexcept {
        return std::hash<std::size_t>{}(key.input * 0x9E3779B97F4A7C15ull ^ key.output);
    }
};

// The joint samplers by their accessors: the first sampler made for a pair serves every later channel
// with the same pair.
using SamplerIndex = std::unordered_map<SamplerAccessors, std::size_t, SamplerAccessorsHash>;

std::size_t JointSampler(Gltf::Animation& animation, SamplerIndex& samplers, SamplerAccessors accessors) {
    const auto [entry, added] = samplers.try_emplace(accessors, animation.samplers.size());
    if (added) {
        animation.samplers.push_back({accessors.input, accessors.output, Gltf::AnimationInterpolation::Linear});
    }
    return entry->second;
}

// Bounds are the first and last time; an empty list (import never makes one) gets an empty accessor
// with bounds 0.
template <class Key>
std::size_t AddKeyTimes(AssetBuilder& builder, const std::vector<Key>& keys) {
    const double first = keys.empty() ? 0.0 : static_cast<double>(keys.front().time);
    const double last = keys.empty() ? 0.0 : static_cast<double>(keys.back().time);
    return AddAccessor(builder, first, last, Gltf::AccessorType::Scalar, keys.size(), ReusePool::KeyTimes,
                       FieldOf(keys, &Key::time));
}

void AddJointChannel(Gltf::Animation& animation, SamplerIndex& samplers, std::size_t node, Gltf::AnimationPath path,
                     SamplerAccessors accessors) {
    Gltf::AnimationChannel channel;
    channel.samplerIndex = JointSampler(animation, samplers, accessors);
    channel.nodeIndex = node;
    channel.path = path;
    animation.channels.push_back(channel);
}

// An upper bound of the bytes of all arrays the export adds, so that they are gathered without
// reallocation: every joint key list, and the morph key times and weight table.
std::size_t ArrayBytesBound(const Animation::ClipData& clip) {
    std::size_t bytes = 0;
    for (const Keyframe::JointTrack& track : clip.rawAnimation->tracks) {
        bytes += track.rotations.size() * (sizeof(float) + sizeof(Keyframe::Quaternion));
        bytes += track.translations.size() * (sizeof(float) + sizeof(Keyframe::Float3));
    }
    if (clip.morphTracks) {
        std::size_t mostKeyframes = 0;
        for (const Keyframe::RawFloatTrack& track : clip.morphTracks->tracks) {
            mostKeyframes = std::max(mostKeyframes, track.keyframes.size());
        }
        bytes += mostKeyframes * sizeof(float) * (1 + Animation::kMorphTrackCount);
    }
    return bytes;
}

// The GLB is assembled in the arrays' own memory, so room for the header, the JSON chunk and the
// binary chunk header is kept behind them: a guess from the joints, the objects each one brings and
// their names. A longer JSON text only costs one reallocation.
std::size_t GlbFrameBytesGuess(std::span<const std::string> jointNames) {
    // Bytes: the asset, the animation and the accessors every file has, well inside 16 KiB.
    constexpr std::size_t kFixedBytes = 16 * 1024;
    // Bytes: a joint's node, channels, samplers and accessors take a few hundred in the JSON text.
    constexpr std::size_t kBytesPerJoint = 1024;
    std::size_t bytes = kFixedBytes;
    for (const std::string& name : jointNames) {
        bytes += kBytesPerJoint + name.size();
    }
    return bytes;
}

}  // namespace

ExportResult GLTFExport::CreateOptimizedAsset(Animation::ClipData& clip, const Keyframe::Skeleton& skeleton) {
    const std::vector<Keyframe::JointTrack>& tracks = clip.rawAnimation->tracks;
    const std::span<const std::string> jointNames = skeleton.JointNames();
    // Channel j animates node j, the node of joint j: a clip that does not pair its tracks with the
    // joints one to one cannot be written.
    if (tracks.size() != jointNames.size()) {
        return {ExportError::TracksUnpaired, {}};
    }

    Gltf::WriteResult written;
    {
        AssetBuilder builder;
        ReserveArrayBytes(builder, ArrayBytesBound(clip) + GlbFrameBytesGuess(jointNames));
        Gltf::Asset& asset = builder.asset;

        asset.nodes.reserve(jointNames.size() + 1);
        for (const std::string& name : jointNames) {
            Gltf::Node node;
            node.name = name;
            asset.nodes.push_back(std::move(node));
        }

        Gltf::Animation& animation = asset.animations.emplace_back();
        animation.name = kAnimationName;
        SamplerIndex samplers;
        for (std::size_t joint = 0; joint < tracks.size(); ++joint) {
            const Keyframe::JointTrack& track = tracks[joint];
            SamplerAccessors rotation;
            rotation.input = AddKeyTimes(builder, track.rotations);
            rotation.output = AddAccessor(builder, 0.0, 0.0, Gltf::AccessorType::Vec4, track.rotations.size(),
                                          ReusePool::RotationValues, FieldOf(track.rotations, &Keyframe::RotationKey::value));
            AddJointChannel(animation, samplers, joint, Gltf::AnimationPath::Rotation, rotation);

            SamplerAccessors translation;
            translation.input = AddKeyTimes(builder, track.translations);
            translation.output =
                AddAccessor(builder, 0.0, 0.0, Gltf::AccessorType::Vec3, track.translations.size(),
                            ReusePool::TranslationValues, FieldOf(track.translations, &Keyframe::TranslationKey::value));
            AddJointChannel(animation, samplers, joint, Gltf::AnimationPath::Translation, translation);
        }

        const std::vector<std::string> targetNames = AddMorphWeightChannel(builder, animation, clip);
        MergeBuffers(builder);
        written = Gltf::WriteGlbConsumingBuffer(asset, kGenerator, targetNames);
    }
    if (written.error != Gltf::WriteError::None) {
        return {ExportError::WriterFailed, {}};
    }
    return {ExportError::None, std::move(written.bytes)};
}

}  // namespace Serialization
