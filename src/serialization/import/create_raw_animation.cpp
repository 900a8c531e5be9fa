#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gltf/accessor_reader.h"
#include "serialization/import/channel_fault.h"
#include "serialization/import/channel_reading.h"
#include "serialization/import/gltf_import.h"
#include "serialization/import/joint_curve_keys.h"
#include "serialization/import/left_out_recorder.h"
#include "serialization/import/sampler_accessors.h"
#include "serialization/import/skeleton_reach.h"
#include "serialization/import/weights_channel.h"
#include "serialization/import/weights_curve_keys.h"

namespace Serialization {
namespace {

struct RestFallback {
    Keyframe::Float3 translation{};
    Keyframe::Quaternion rotation{};
};

// The keys of a joint channel, or nothing for a channel import skips (OpenChannel), with why in
// `fault` when given.
std::optional<ChannelKeyViews> OpenJointChannel(const Gltf::Asset& asset, const Gltf::Animation& animation,
                                                const Gltf::AnimationChannel& channel, AccessorReaderCache& readers,
                                                ChannelFault* fault = nullptr) {
    OpenedChannel opened = OpenChannel(asset, animation, channel, readers);
    if (!opened) {
        return Skipped(fault, opened.fault);
    }
    return opened.keys;
}

// Keys per block (20 KiB of times and values on the stack). Keys are read a block at a time: one
// ReadRange per block instead of a call per element, and a fixed amount of memory beside the keys
// however long the channel is.
constexpr std::size_t kBlockKeys = 1024;

bool AllFinite(const float* values, std::size_t count) {
    return std::all_of(values, values + count, [](float value) { return std::isfinite(value); });
}

// Whether a channel's keys go through the curve's linear keys: a STEP or CUBICSPLINE translation or
// rotation. Scale keys only extend the duration, which the keys' own times set.
bool FollowsCurve(const ChannelKeyViews& opened, Gltf::AnimationPath path) {
    return opened.interpolation != Gltf::AnimationInterpolation::Linear &&
           (path == Gltf::AnimationPath::Translation || path == Gltf::AnimationPath::Rotation);
}

// The time of the first key of a curve whose value or tangents are not finite, if any: one such
// number makes every sample of its segments so, or is lost between them.
std::optional<float> FirstNonFiniteCurveKey(const ChannelKeyViews& opened, std::size_t components) {
    const std::size_t keys = opened.times->Count();
    const std::size_t elements = opened.values->Count();
    const std::size_t elementsPerKey = keys == 0 ? 1 : elements / keys;
    std::array<float, kBlockKeys * 4> values;
    for (std::size_t first = 0; first < elements; first += kBlockKeys) {
        const std::size_t block = std::min(kBlockKeys, elements - first);
        opened.values->ReadRange(first, block, values.data());
        for (std::size_t i = 0; i < block; ++i) {
            if (!AllFinite(values.data() + i * components, components)) {
                float time = 0.0f;
                opened.times->Read(std::min((first + i) / elementsPerKey, keys - 1), &time);
                return time;
            }
        }
    }
    return std::nullopt;
}

// Appends a curve's linear keys to its joint track. False when one of its values or tangents is not
// finite, with that key's time in `nonFiniteTime`: the clip is refused.
bool ImportJointCurve(const ChannelKeyViews& opened, Gltf::AnimationPath path, Keyframe::RawAnimation& clip,
                      Keyframe::JointTrack& track, double splineTolerance, float& nonFiniteTime) {
    if (const std::optional<float> nonFinite = FirstNonFiniteCurveKey(opened, ValueComponents(path))) {
        nonFiniteTime = *nonFinite;
        return false;
    }
    AppendJointCurveKeys(JointCurve(*opened.times, *opened.values, path, opened.interpolation, splineTolerance), path,
                         track, clip.duration);
    return true;
}

// Appends one channel's keys to its joint track. False at the first translation or rotation key whose
// value is not finite, with its time in `nonFiniteTime`: the clip is refused.
bool ImportJointChannel(const ChannelKeyViews& opened, Gltf::AnimationPath path, Keyframe::RawAnimation& clip,
                        std::size_t joint, double splineTolerance, float& nonFiniteTime) {
    Keyframe::JointTrack& track = clip.tracks[joint];
    if (FollowsCurve(opened, path)) {
        return ImportJointCurve(opened, path, clip, track, splineTolerance, nonFiniteTime);
    }
    const std::size_t components = ValueComponents(path);
    const bool keepsValues = path == Gltf::AnimationPath::Translation || path == Gltf::AnimationPath::Rotation;
    const std::size_t count = opened.times->Count();
    std::array<float, kBlockKeys> keyTimes;
    std::array<float, kBlockKeys * 4> keyValues;
    for (std::size_t first = 0; first < count; first += kBlockKeys) {
        const std::size_t block = std::min(kBlockKeys, count - first);
        opened.times->ReadRange(first, block, keyTimes.data());
        if (keepsValues) {
            opened.values->ReadRange(first, block, keyValues.data());
        }
        for (std::size_t i = 0; i < block; ++i) {
            const float time = keyTimes[i];
            if (time > clip.duration) {
                clip.duration = time;
            }
            const float* value = keyValues.data() + i * components;
            if (keepsValues && !AllFinite(value, components)) {
                nonFiniteTime = time;
                return false;
            }
            switch (path) {
                case Gltf::AnimationPath::Translation:
                    track.translations.push_back({time, {value[0], value[1], value[2]}});
                    break;
                case Gltf::AnimationPath::Rotation:
                    track.rotations.push_back({time, {value[0], value[1], value[2], value[3]}});
                    break;
                case Gltf::AnimationPath::Scale:
                case Gltf::AnimationPath::Weights:
                    // Scale keys only extend the duration; the output carries no scale.
                    break;
            }
        }
    }
    return true;
}

// The keys one joint track takes from all its channels.
struct JointKeyCounts {
    std::size_t translations = 0;
    std::size_t rotations = 0;
};

struct KeyPlan {
    std::vector<JointKeyCounts> joints;  // by joint index
    std::size_t bytes = 0;               // of every translation, rotation and morph key
    float lastKeyTime = 0.0f;            // seconds: the latest last key of the channels counted
    ImportRefusal refusal;               // error None: every key can be read and held
};

// `count` keys of `keySize` bytes added to `total`, saturating rather than wrapping.
std::size_t SaturatingAdd(std::size_t total, std::size_t count, std::size_t keySize) {
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    if (keySize != 0 && count > (kMax - total) / keySize) {
        return kMax;
    }
    return total + count * keySize;
}

// Once the keys have passed the budget, the remaining channels are still counted, cheaply, so that the
// refusal can say how much the clip asks for: a channel's own key count, a lower bound for the curves
// whose linear keys are not counted (`atLeast`). No key is read but each channel's last time.
void CountPastBudget(const LoadedGLTF& source, const Gltf::Animation& animation,
                     std::span<const Gltf::AnimationChannel> channels, const std::vector<std::size_t>& nodeJointIndex,
                     AccessorReaderCache& readers, KeyBudgetExcess& excess) {
    const Gltf::Asset& asset = source.asset;
    for (const Gltf::AnimationChannel& channel : channels) {
        if (!channel.nodeIndex || *channel.nodeIndex >= nodeJointIndex.size()) {
            continue;
        }
        if (channel.path == Gltf::AnimationPath::Weights) {
            std::optional<WeightsTargets> targets = SelectWeightsTargets(source, animation, channel, nullptr);
            const std::optional<WeightsChannel> opened =
                targets ? OpenWeightsChannel(asset, std::move(*targets), readers) : std::nullopt;
            if (!opened) {
                continue;
            }
            excess.keyBytes = SaturatingAdd(excess.keyBytes, opened->times->Count(),
                                            opened->accepted.size() * sizeof(Keyframe::RawFloatKeyframe));
            excess.atLeast = excess.atLeast || opened->interpolation != Gltf::AnimationInterpolation::Linear;
            excess.lastKeyTime = std::max(excess.lastKeyTime, opened->lastKeyTime);
            continue;
        }
        if (nodeJointIndex[*channel.nodeIndex] == kNoJoint || channel.path == Gltf::AnimationPath::Scale) {
            continue;
        }
        const std::optional<ChannelKeyViews> opened = OpenJointChannel(asset, animation, channel, readers);
        if (!opened) {
            continue;
        }
        excess.keyBytes = SaturatingAdd(excess.keyBytes, opened->times->Count(),
                                        channel.path == Gltf::AnimationPath::Translation
                                            ? sizeof(Keyframe::TranslationKey)
                                            : sizeof(Keyframe::RotationKey));
        excess.atLeast = excess.atLeast || FollowsCurve(*opened, channel.path);
        excess.lastKeyTime = std::max(excess.lastKeyTime, opened->lastKeyTime);
    }
}

// Adds `count` keys of `keySize` bytes to `total`; false when the sum would pass `available`.
bool AddKeyBytes(std::size_t& total, std::size_t count, std::size_t keySize, std::size_t available) {
    if (keySize != 0 && count > (available - total) / keySize) {
        return false;
    }
    total += count * keySize;
    return true;
}

KeyPlan Refused(ImportError error, std::string externalBuffer = {}) {
    KeyPlan plan;
    plan.refusal.error = error;
    plan.refusal.externalBuffer = std::move(externalBuffer);
    return plan;
}

// The external buffer a joint channel import would read keeps its keys in, if any. Scale channels
// count: their times set the clip's duration.
const std::string* JointChannelExternalBuffer(const Gltf::Asset& asset, const Gltf::Animation& animation,
                                              const Gltf::AnimationChannel& channel) {
    if (channel.samplerIndex >= animation.samplers.size()) {
        return nullptr;
    }
    return ExternalBufferOf(asset, animation.samplers[channel.samplerIndex]);
}

// Channels may share one accessor, and several channels may feed one track, so the keys a clip holds
// are not bounded by the bytes of its file: a few kilobytes could otherwise ask for gigabytes. The plan
// counts the keys of the channels import reads, opening them as import does, before anything is
// allocated for them; it refuses the clip once their bytes pass `available`. Morph keys are counted
// for every target a channel could fill, also those an earlier channel will have taken: a bound, not
// a count. It also refuses the clip when a channel import reads keeps its keys in an external buffer,
// which is never loaded.
KeyPlan PlanKeys(const LoadedGLTF& source, const Gltf::Animation& animation,
                 const std::vector<std::size_t>& nodeJointIndex, std::size_t jointCount, std::size_t available,
                 AccessorReaderCache& readers, double splineTolerance) {
    const Gltf::Asset& asset = source.asset;
    KeyPlan plan;
    plan.joints.resize(jointCount);
    for (std::size_t c = 0; c < animation.channels.size(); ++c) {
        const Gltf::AnimationChannel& channel = animation.channels[c];
        if (!channel.nodeIndex || *channel.nodeIndex >= nodeJointIndex.size()) {
            continue;
        }
        bool fits = true;
        // What the channel asks for, for the refusal when it does not fit.
        std::size_t wanted = 0;
        bool wantedAtLeast = false;
        if (channel.path == Gltf::AnimationPath::Weights) {
            std::optional<WeightsTargets> targets = SelectWeightsTargets(source, animation, channel, nullptr);
            if (!targets) {
                continue;
            }
            if (const std::string* external = ExternalBufferOf(asset, *targets->sampler)) {
                return Refused(ImportError::ExternalBuffer, *external);
            }
            const std::optional<WeightsChannel> opened = OpenWeightsChannel(asset, std::move(*targets), readers);
            if (!opened) {
                continue;
            }
            const std::size_t keySize = opened->accepted.size() * sizeof(Keyframe::RawFloatKeyframe);
            const std::size_t count = WeightsKeyCount(*opened, splineTolerance, (available - plan.bytes) / keySize);
            wanted = SaturatingAdd(0, count, keySize);
            wantedAtLeast = opened->interpolation != Gltf::AnimationInterpolation::Linear;
            plan.lastKeyTime = std::max(plan.lastKeyTime, opened->lastKeyTime);
            fits = AddKeyBytes(plan.bytes, count, keySize, available);
        } else {
            const std::size_t joint = nodeJointIndex[*channel.nodeIndex];
            if (joint == kNoJoint) {
                continue;
            }
            if (const std::string* external = JointChannelExternalBuffer(asset, animation, channel)) {
                return Refused(ImportError::ExternalBuffer, *external);
            }
            if (channel.path == Gltf::AnimationPath::Scale) {
                continue;
            }
            const std::optional<ChannelKeyViews> opened = OpenJointChannel(asset, animation, channel, readers);
            if (!opened) {
                continue;
            }
            const std::size_t keySize = channel.path == Gltf::AnimationPath::Translation
                                            ? sizeof(Keyframe::TranslationKey)
                                            : sizeof(Keyframe::RotationKey);
            std::size_t count = opened->keyCount;
            plan.lastKeyTime = std::max(plan.lastKeyTime, opened->lastKeyTime);
            if (FollowsCurve(*opened, channel.path)) {
                const SamplerCurve curve =
                    JointCurve(*opened->times, *opened->values, channel.path, opened->interpolation, splineTolerance);
                count = CountLinearKeys(curve, (available - plan.bytes) / keySize);
                wantedAtLeast = true;
            }
            wanted = SaturatingAdd(0, count, keySize);
            if (channel.path == Gltf::AnimationPath::Translation) {
                fits = AddKeyBytes(plan.bytes, count, sizeof(Keyframe::TranslationKey), available);
                plan.joints[joint].translations += count;
            } else {
                fits = AddKeyBytes(plan.bytes, count, sizeof(Keyframe::RotationKey), available);
                plan.joints[joint].rotations += count;
            }
        }
        if (!fits) {
            KeyPlan refused = Refused(ImportError::TooManyKeys);
            KeyBudgetExcess& excess = refused.refusal.keyBudget;
            excess = {SaturatingAdd(plan.bytes, wanted, 1), wantedAtLeast, available, plan.lastKeyTime};
            CountPastBudget(source, animation, std::span(animation.channels).subspan(c + 1), nodeJointIndex, readers,
                            excess);
            return refused;
        }
    }
    return plan;
}

}  // namespace

std::unique_ptr<Animation::ClipData> GLTFImport::CreateRawAnimation(const LoadedGLTF& source,
                                                                           const Gltf::Animation& animation,
                                                                           const Keyframe::Skeleton& skeleton,
                                                                           ImportRefusal* refusal, LeftOut* leftOut,
                                                                           double splineTolerance) {
    AccessorReaderCache readers(source.asset);
    return CreateRawAnimation(source, animation, skeleton, readers, refusal, leftOut, splineTolerance);
}

std::unique_ptr<Animation::ClipData> GLTFImport::CreateRawAnimation(const LoadedGLTF& source,
                                                                           const Gltf::Animation& animation,
                                                                           const Keyframe::Skeleton& skeleton,
                                                                           AccessorReaderCache& readers,
                                                                           ImportRefusal* refusal, LeftOut* leftOut,
                                                                           double splineTolerance) {
    const std::span<const std::string> jointNames = skeleton.JointNames();
    std::unordered_map<std::string_view, std::size_t> jointByName;
    jointByName.reserve(jointNames.size());
    for (std::size_t k = 0; k < jointNames.size(); ++k) {
        jointByName.emplace(jointNames[k], k);
    }

    // A joint without a channel holds its node's transform from this file; when several nodes carry
    // the joint's name, the last one in file order.
    std::vector<RestFallback> fallback(jointNames.size());
    const std::vector<Gltf::Node>& nodes = source.asset.nodes;
    std::vector<std::size_t> nodeJointIndex(nodes.size(), kNoJoint);
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const auto joint = jointByName.find(JointName(source, n));
        if (joint == jointByName.end()) {
            continue;
        }
        nodeJointIndex[n] = joint->second;
        const Gltf::Node& node = nodes[n];
        fallback[joint->second] = {{node.translation[0], node.translation[1], node.translation[2]},
                                   {node.rotation[0], node.rotation[1], node.rotation[2], node.rotation[3]}};
    }

    const std::size_t available = source.budget.Limit() - source.budget.Used();
    KeyPlan plan = PlanKeys(source, animation, nodeJointIndex, jointNames.size(), available, readers, splineTolerance);
    if (plan.refusal.error != ImportError::None) {
        if (refusal != nullptr) {
            *refusal = std::move(plan.refusal);
        }
        return nullptr;
    }
    // After the plan, so that keys in an external buffer are named as such whatever else the clip holds.
    ImportRefusal unreached;
    if (!ReachesSkeleton(source, animation, nodeJointIndex, unreached.unreached)) {
        if (refusal != nullptr) {
            unreached.error = ImportError::SkeletonUnreached;
            *refusal = std::move(unreached);
        }
        return nullptr;
    }

    auto clip = std::make_unique<Animation::ClipData>();
    clip->rawAnimation = std::make_unique<Keyframe::RawAnimation>();
    Keyframe::RawAnimation& raw = *clip->rawAnimation;
    raw.duration = kMinClipDuration;
    raw.tracks.resize(jointNames.size());
    // Each key list is allocated once, at the size all its channels give it.
    for (std::size_t k = 0; k < raw.tracks.size(); ++k) {
        raw.tracks[k].translations.reserve(plan.joints[k].translations);
        raw.tracks[k].rotations.reserve(plan.joints[k].rotations);
    }

    LeftOutRecorder leftOutRecorder(source, leftOut);
    for (const Gltf::AnimationChannel& channel : animation.channels) {
        if (!channel.nodeIndex || *channel.nodeIndex >= nodes.size()) {
            leftOutRecorder.Unreadable(channel.nodeIndex ? ChannelFault::DanglingNode : ChannelFault::NoTargetNode);
            continue;
        }
        if (channel.path == Gltf::AnimationPath::Weights) {
            leftOutRecorder.MorphTargets(channel);
            ImportRefusal refused;
            leftOutRecorder.Unreadable(ImportMorphWeights(source, animation, channel, *clip, readers, refused,
                                                                splineTolerance));
            if (refused.error != ImportError::None) {
                if (refusal != nullptr) {
                    *refusal = std::move(refused);
                }
                return nullptr;
            }
            continue;
        }
        const std::size_t joint = nodeJointIndex[*channel.nodeIndex];
        if (joint == kNoJoint) {
            leftOutRecorder.UnmatchedJoint(*channel.nodeIndex, JointName(source, *channel.nodeIndex));
            continue;
        }
        ChannelFault fault = ChannelFault::None;
        const std::optional<ChannelKeyViews> opened = OpenJointChannel(source.asset, animation, channel, readers, &fault);
        // Keys whose times go back cannot make a track; a scale channel's keys make none, and it is
        // only left out.
        if (fault == ChannelFault::TimesNotIncreasing && channel.path != Gltf::AnimationPath::Scale) {
            if (refusal != nullptr) {
                refusal->error = ImportError::KeyTimesInvalid;
            }
            return nullptr;
        }
        if (opened) {
            float nonFiniteTime = 0.0f;
            if (!ImportJointChannel(*opened, channel.path, raw, joint, splineTolerance, nonFiniteTime)) {
                if (refusal != nullptr) {
                    refusal->error = ImportError::NonFiniteKey;
                    refusal->nonFiniteKey = {jointNames[joint], channel.path, nonFiniteTime};
                }
                return nullptr;
            }
        }
        if (channel.path == Gltf::AnimationPath::Scale) {
            leftOutRecorder.Scale();
        } else {
            leftOutRecorder.Unreadable(fault);
        }
    }

    for (std::size_t k = 0; k < raw.tracks.size(); ++k) {
        Keyframe::JointTrack& track = raw.tracks[k];
        if (track.rotations.empty()) {
            track.rotations.push_back({kRestKeyTime, fallback[k].rotation});
        }
        if (track.translations.empty()) {
            track.translations.push_back({kRestKeyTime, fallback[k].translation});
        }
    }
    if (clip->morphTracks) {
        for (Keyframe::RawFloatTrack& track : clip->morphTracks->tracks) {
            if (track.keyframes.empty()) {
                track.keyframes.push_back({0.0f, 0.0f});
            }
        }
    }
    return clip;
}

}  // namespace Serialization
