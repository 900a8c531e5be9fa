#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "serialization/import/gltf_import.h"
#include "serialization/import/weights_channel.h"
#include "serialization/import/weights_curve_keys.h"

namespace Serialization {

ChannelFault GLTFImport::ImportMorphWeights(const LoadedGLTF& source, const gltf::Animation& animation,
                                            const gltf::AnimationChannel& channel, Animation::RawOzzAnimation& clip,
                                            AccessorReaderCache& readers, double splineTolerance) {
    ChannelFault fault = ChannelFault::None;
    std::optional<WeightsTargets> targets =
        SelectWeightsTargets(source, animation, channel, clip.morphTracks.get(), &fault);
    if (!targets) {
        return fault;
    }
    const std::optional<WeightsChannel> opened = OpenWeightsChannel(source.asset, std::move(*targets), readers, &fault);
    if (!opened) {
        return fault;
    }
    if (!clip.morphTracks) {
        clip.morphTracks = std::make_unique<Animation::MorphTracks>();
        clip.morphTracks->duration = opened->lastKeyTime;
    }
    Animation::MorphTracks& morph = *clip.morphTracks;
    const gltf::AccessorReader& times = *opened->times;
    const gltf::AccessorReader& weights = *opened->weights;
    const std::size_t targetCount = opened->targetCount;
    const bool followsCurve = opened->interpolation != gltf::AnimationInterpolation::Linear;
    const std::size_t keyCount =
        followsCurve ? WeightsKeyCount(*opened, splineTolerance, static_cast<std::size_t>(-1)) : times.Count();
    // A target list may name one target twice; its track then takes this channel's keys twice, and
    // is reserved for all of them at once.
    std::array<std::size_t, Animation::kMorphTrackCount> added{};
    for (const AcceptedTarget& target : opened->accepted) {
        added[target.track] += keyCount;
    }
    for (std::size_t track = 0; track < added.size(); ++track) {
        if (added[track] > 0) {
            morph.tracks[track].keyframes.reserve(morph.tracks[track].keyframes.size() + added[track]);
        }
    }
    if (followsCurve) {
        AppendWeightsCurveKeys(*opened, splineTolerance, morph);
    } else {
        for (std::size_t i = 0; i < keyCount; ++i) {
            float time = 0.0f;
            times.Read(i, &time);
            const float ratio = KeyRatio(time, opened->lastKeyTime);
            for (const AcceptedTarget& target : opened->accepted) {
                float value = 0.0f;
                weights.Read(i * targetCount + target.column, &value);
                morph.tracks[target.track].keyframes.push_back(
                    {keyframe::RawTrackInterpolation::kLinear, ratio, value});
            }
        }
    }
    // A target whose weights are all exactly 0 did not move; it is refilled with the single zero key.
    for (const AcceptedTarget& target : opened->accepted) {
        std::vector<keyframe::RawFloatKeyframe>& keyframes = morph.tracks[target.track].keyframes;
        if (std::all_of(keyframes.begin(), keyframes.end(), [](const auto& key) { return key.value == 0.0f; })) {
            keyframes.clear();
        }
    }
    return ChannelFault::None;
}

}  // namespace Serialization
