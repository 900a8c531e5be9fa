#pragma once
// An additive clip's deltas turned back into the poses they stand for on the model's rest pose.

#include "cli/preview_channel.h"
#include "keyframe/math.h"

namespace cli {

// The inverse of the library's additive builder, which makes translation - rest and
// conjugate(rest rotation) × rotation: translations become rest + delta and rotations
// rest rotation × delta (Hamilton product, the rest on the left). Scale keys stay as they are: the
// builder's reference scale is always 1. Weights are never additive.
void ComposeOntoRest(PreviewChannel& channel, const keyframe::Transform& rest);

}  // namespace cli
