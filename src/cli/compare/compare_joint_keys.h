#pragma once
// Keys per joint in two clips, for the report's bars: each joint's translation, rotation and scale
// keys summed by joint name (weights belong to morph targets, not joints).

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "budget/resource_budget.h"
#include "cli/compare/clip_comparison.h"
#include "cli/shared/clip_channels.h"

namespace Cli {

struct JointKeys {
    std::string_view joint;  // points into the keys counted
    std::size_t original = 0;
    std::size_t optimised = 0;
};

struct JointKeyCounts {
    // At most the number asked for: the original's joints in channel order, then those only the
    // optimised clip animates.
    std::vector<JointKeys> joints;
    std::size_t jointCount = 0;  // every distinct joint of either clip
};

// Each budget is charged for its clip's share of the working list; empty when either refuses, with the
// clip whose budget refused in `refused`.
std::optional<JointKeyCounts> CountJointKeys(const AnimationKeys& original, Budget::ResourceBudget& originalBudget,
                                             const AnimationKeys& optimised, Budget::ResourceBudget& optimisedBudget,
                                             std::size_t most, ComparedClip& refused);

}  // namespace Cli
