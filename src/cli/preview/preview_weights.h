#pragma once
// The clip's named morph weights (the optimised output's holder node "_MorphTarget_", or any weights
// channel whose mesh has "targetNames" extras) moved onto the model's mesh nodes by target name.

#include <cstddef>
#include <string_view>
#include <vector>

#include "budget/resource_budget.h"
#include "cli/preview/preview_channel.h"
#include "cli/preview/preview_model_nodes.h"
#include "cli/shared/clip_channels.h"

namespace Cli {

struct LackingTargets {
    std::size_t node = 0;
    std::vector<std::string_view> names;  // in the clip's order, viewing the keys' names
};

struct MorphWeights {
    // One weights channel for every mesh node of the model whose "targetNames" carry at least one
    // name the clip drives, in node order, its values in that mesh's own target order.
    std::vector<PreviewChannel> channels;
    // For each node given a channel, the clip's targets its mesh lacks (nodes lacking none are left out).
    std::vector<LackingTargets> lacking;
    // The distinct target names the clip drives.
    std::size_t clipTargets = 0;
};

// A name driven by several channels takes the first, as import does. A node whose names come from one
// channel gets that channel's key times; from several, the union of their times, each channel's
// weights interpolated linearly (held before its first key and after its last), which reproduces
// every channel exactly. Targets of the mesh the clip does not drive hold the node's rest weights
// (RestWeights). Every list is charged to `budget` before it is made; a refused charge throws
// Budget::BudgetExceeded.
MorphWeights MapMorphWeights(const AnimationKeys& keys, const ModelNodes& model, Budget::ResourceBudget& budget);

}  // namespace Cli
