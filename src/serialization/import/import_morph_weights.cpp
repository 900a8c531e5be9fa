#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "serialization/import/gltf_import.h"
#include "serialization/import/weights_channel.h"
#include "serialization/import/weights_curve_keys.h"

namespace Serialization {
namespace {

// The times strictly increase within [0, max] (OpenChannel); their ratios must too: clamped or
// rounded ratios that meet would give the output times that do not increase.
bool KeyRatiosIncrease(const WeightsChannel &opened) {
  float previousRatio = 0.0f;
  for (std::size_t i = 0; i < opened.times->Count(); ++i) {
    float time = 0.0f;
    opened.times->Read(i, &time);
    const float ratio = KeyRatio(time, opened.lastKeyTime);
    if (i > 0 && !(ratio > previousRatio)) {
      return false;
    }
    previousRatio = ratio;
  }
  return true;
}

void RefuseNonFinite(const LoadedGLTF &source,
                     const Gltf::AnimationChannel &channel, std::size_t column,
                     float time, ImportRefusal &refusal) {
  refusal.error = ImportError::NonFiniteKey;
  refusal.nonFiniteKey = {(*ChannelTargetNames(source, channel))[column],
                          Gltf::AnimationPath::Weights, time};
}

} // namespace

ChannelFault GLTFImport::ImportMorphWeights(
    const LoadedGLTF &source, const Gltf::Animation &animation,
    const Gltf::AnimationChannel &channel, Animation::ClipData &clip,
    AccessorReaderCache &readers, ImportRefusal &refusal,
    double splineTolerance) {
  ChannelFault fault = ChannelFault::None;
  std::optional<WeightsTargets> targets = SelectWeightsTargets(
      source, animation, channel, clip.morphTracks.get(), &fault);
  if (!targets) {
    return fault;
  }
  const std::optional<WeightsChannel> opened =
      OpenWeightsChannel(source.asset, std::move(*targets), readers, &fault);
  const bool timesRefused = fault == ChannelFault::TimesNotIncreasing ||
                            fault == ChannelFault::TimesPastMax;
  if (timesRefused || (opened && !KeyRatiosIncrease(*opened))) {
    refusal.error = ImportError::WeightTimesInvalid;
    return ChannelFault::None;
  }
  if (!opened) {
    return fault;
  }
  if (!clip.morphTracks) {
    clip.morphTracks = std::make_unique<Animation::MorphTracks>();
    clip.morphTracks->duration = opened->lastKeyTime;
  }
  Animation::MorphTracks &morph = *clip.morphTracks;
  const Gltf::AccessorReader &times = *opened->times;
  const Gltf::AccessorReader &weights = *opened->weights;
  const std::size_t targetCount = opened->targetCount;
  const bool followsCurve =
      opened->interpolation != Gltf::AnimationInterpolation::Linear;
  const std::size_t keyCount =
      followsCurve ? WeightsKeyCount(*opened, splineTolerance,
                                     static_cast<std::size_t>(-1))
                   : times.Count();
  // Each accepted target has a track of its own, which no earlier channel has
  // filled.
  for (const AcceptedTarget &target : opened->accepted) {
    morph.tracks[target.track].keyframes.reserve(keyCount);
  }
  if (followsCurve) {
    // A value or a tangent that is not finite makes the samples of its segments
    // so, or is lost between them: the accepted targets' numbers are checked
    // before sampling.
    const std::size_t elementsPerKey = std::max<std::size_t>(
        1, weights.Count() / std::max<std::size_t>(1, times.Count()));
    std::vector<bool> taken(targetCount, false);
    for (const AcceptedTarget &target : opened->accepted) {
      taken[target.column] = true;
    }
    for (std::size_t e = 0; e < weights.Count(); ++e) {
      const std::size_t column = e % targetCount;
      float value = 0.0f;
      weights.Read(e, &value);
      if (taken[column] && !std::isfinite(value)) {
        float time = 0.0f;
        times.Read(e / elementsPerKey, &time);
        RefuseNonFinite(source, channel, column, time, refusal);
        return ChannelFault::None;
      }
    }
    AppendWeightsCurveKeys(*opened, splineTolerance, morph);
  } else {
    for (std::size_t i = 0; i < keyCount; ++i) {
      float time = 0.0f;
      times.Read(i, &time);
      const float ratio = KeyRatio(time, opened->lastKeyTime);
      for (const AcceptedTarget &target : opened->accepted) {
        float value = 0.0f;
        weights.Read(i * targetCount + target.column, &value);
        // A weight of 1 leaves every value as read; a large one may carry a value past the floats.
        value *= target.scale;
        if (!std::isfinite(value)) {
          RefuseNonFinite(source, channel, target.column, time, refusal);
          return ChannelFault::None;
        }
        morph.tracks[target.track].keyframes.push_back({ratio, value});
      }
    }
  }
  // A target whose weights are all exactly 0 did not move; it is refilled with
  // the single zero key.
  for (const AcceptedTarget &target : opened->accepted) {
    std::vector<Keyframe::RawFloatKeyframe> &keyframes =
        morph.tracks[target.track].keyframes;
    if (std::all_of(keyframes.begin(), keyframes.end(),
                    [](const auto &key) { return key.value == 0.0f; })) {
      keyframes.clear();
    }
  }
  return ChannelFault::None;
}

} // namespace Serialization
