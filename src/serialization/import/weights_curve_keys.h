#pragma once
// The keyframes a STEP or CUBICSPLINE weights channel gives its morph tracks, so that their linear
// interpolation follows the sampler's curve.

#include <cstddef>
#include <vector>

#include "animation/containers.h"
#include "serialization/import/linear_keys.h"
#include "serialization/import/weights_channel.h"

namespace Serialization {

// A key's place in the morph tracks: 0 at time 0, else time / lastKeyTime within [0, 1].
float KeyRatio(float time, float lastKeyTime);

// Keyframes the channel adds to each accepted track, or more: counting stops once past `limit`.
std::size_t WeightsKeyCount(const WeightsChannel& opened, double splineTolerance, std::size_t limit);

// Appends the channel's keyframes (ForEachLinearKey) to every accepted track of `morph`. Exported, a
// keyframe's time is its ratio times morph.duration, so a hold keyframe takes the largest ratio whose
// exported time lies below its key's, and is left out (as is a spline sample) when no such time lies
// above the keyframe before it.
void AppendWeightsCurveKeys(const WeightsChannel& opened, double splineTolerance, Animation::MorphTracks& morph);

}  // namespace Serialization
