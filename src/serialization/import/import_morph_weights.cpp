#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "serialization/import/gltf_import.h"
#include "serialization/import/weights_channel.h"

namespace Serialization {
namespace {

float Ratio(float time, float lastKeyTime) {
    if (time == 0.0f) {
        return 0.0f;
    }
    return std::clamp(time / lastKeyTime, 0.0f, 1.0f);
}

}  // namespace

ChannelFault GLTFImport::ImportMorphWeights(const LoadedGLTF& source, const gltf::Animation& animation,
                                            const gltf::AnimationChannel& channel, Animation::RawOzzAnimation& clip,
                                            AccessorReaderCache& readers, ImportRefusal& refusal) {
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
    const std::size_t keyCount = times.Count();
    // Each accepted target has a track of its own, which no earlier channel has filled.
    for (const AcceptedTarget& target : opened->accepted) {
        morph.tracks[target.track].keyframes.reserve(keyCount);
    }
    float previousTime = 0.0f;
    float previousRatio = 0.0f;
    for (std::size_t i = 0; i < keyCount; ++i) {
        float time = 0.0f;
        times.Read(i, &time);
        const float ratio = Ratio(time, opened->lastKeyTime);
        // The joint tracks' rule, within the clip that "max" closes. Ratios are compared too: clamped
        // or rounded ratios that meet would give the output times that do not increase. A NaN fails.
        const bool inClip = time >= 0.0f && time <= opened->lastKeyTime;
        if (!inClip || (i > 0 && !(time > previousTime && ratio > previousRatio))) {
            refusal.error = ImportError::WeightTimesInvalid;
            return ChannelFault::None;
        }
        previousTime = time;
        previousRatio = ratio;
        for (const AcceptedTarget& target : opened->accepted) {
            float value = 0.0f;
            weights.Read(i * targetCount + target.column, &value);
            if (!std::isfinite(value)) {
                refusal.error = ImportError::NonFiniteKey;
                refusal.nonFiniteKey = {(*ChannelTargetNames(source, channel))[target.column],
                                        gltf::AnimationPath::Weights, time};
                return ChannelFault::None;
            }
            morph.tracks[target.track].keyframes.push_back({keyframe::RawTrackInterpolation::kLinear, ratio, value});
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
