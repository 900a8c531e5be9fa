#pragma once
// An additive clip's deltas turned back into the poses they stand for on a rest pose: the preview's
// channels on the model's, and compare's keys on the skeleton's.

#include <span>

#include "gltf/document.h"
#include "keyframe/math.h"

namespace Cli {

// The inverse of the library's additive builder, which makes translation - rest and
// conjugate(rest rotation) × rotation: translations become rest + delta and rotations
// rest rotation × delta (Hamilton product, the rest on the left), in single precision as the library
// computes. `values` holds keys of `path` key-major (x, y, z for translation, x, y, z, w for rotation).
// Scale keys stay as they are: the builder's reference scale is always 1. Weights are never additive.
void ComposeOntoRest(Gltf::AnimationPath path, const Keyframe::Transform& rest, std::span<float> values);

}  // namespace Cli
