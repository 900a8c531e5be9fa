#pragma once
// Whether an optimised clip compared as poses looks like additive deltas: an additive clip holds a
// joint at rest as the identity delta, while the original's nodes stand at their rest transforms.
// Compared as poses, its errors are the rest pose itself, so the report says to compare it with
// --additive.

#include "cli/compare/compare_rest_pose_curves.h"
#include "cli/shared/clip_channels.h"

namespace Cli {

// True when at least half of the optimised clip's translation and rotation curves whose joint stands
// away from identity in the original's rest pose start at identity.
bool LooksAdditive(const AnimationKeys& optimised, const RestPose& originalRest);

}  // namespace Cli
