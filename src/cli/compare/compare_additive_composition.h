#pragma once
// An additive clip holds each joint's keys as deltas from the skeleton's rest pose, built as
// translation key − rest and rotation conjugate(rest) × key. Composing them back gives the pose the
// host plays, in single precision as the library computes: translation rest + delta, rotation
// rest × delta. Left multiplication by a fixed rotation keeps both the interpolation and the shorter
// arc, so composing the keys and then interpolating gives the interpolated deltas composed. Scale is
// left alone (the library's rest scale is always 1) and so are weights, which are never additive.

#include <optional>
#include <string>
#include <vector>

#include "budget/resource_budget.h"
#include "cli/compare/compare_rest_pose_curves.h"
#include "cli/shared/clip_channels.h"

namespace Cli {

// Composes the translation and rotation keys of `deltas` and the transforms of `deltaRest` (where a
// joint without a curve stands: an identity delta) onto the rest pose of the same joint name in
// `skeleton`, in place. Returns the names of the animated joints `skeleton` lacks, whose keys are left
// as they are, each once in name order; empty when that list would pass `budget`.
std::optional<std::vector<std::string>> ComposeOntoRestPose(AnimationKeys& deltas, RestPose& deltaRest,
                                                            const RestPose& skeleton, Budget::ResourceBudget& budget);

}  // namespace Cli
