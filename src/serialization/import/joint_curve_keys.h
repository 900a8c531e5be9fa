#pragma once
// The keys a STEP or CUBICSPLINE joint channel gives its track, so that the track's linear
// interpolation follows the sampler's curve.

#include "gltf/document.h"
#include "keyframe/raw_animation.h"
#include "serialization/import/linear_keys.h"

namespace Serialization {

// The curve of a translation or rotation channel: `values` gives 3 or 4 floats per element.
SamplerCurve JointCurve(const Gltf::AccessorReader& times, const Gltf::AccessorReader& values,
                        Gltf::AnimationPath path, Gltf::AnimationInterpolation interpolation, double tolerance);

// Appends the channel's keys (ForEachLinearKey) to `track`'s translations or rotations and extends
// `duration` to its last key time. Keys read from the file are kept as read; spline samples of a
// rotation are normalised.
void AppendJointCurveKeys(const SamplerCurve& curve, Gltf::AnimationPath path, Keyframe::JointTrack& track,
                          float& duration);

}  // namespace Serialization
