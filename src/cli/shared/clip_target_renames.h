#pragma once
// A --rename map applied to a clip's keys as read by inspect, compare and preview: the names these
// commands match weights by become the face targets the map gives, so they see the clip as the
// optimising run reads it.

#include "budget/resource_budget.h"
#include "cli/shared/clip_channels.h"
#include "serialization/import/target_renames.h"

namespace Cli {

// Every weights column whose target name the map renames becomes one column per face target it feeds,
// in the map's order, named by that target and its values (tangents too) scaled by the weight; other
// columns keep their names and values. Channels the map does not touch stay as they were. A channel's
// new lists are charged to `budget` (and added to `keys.chargedBytes`) before they are made, and its
// old ones given back. False when a channel's lists would pass the budget: that channel and those after
// it are left as read, and `keys.chargedBytes` still holds what the keys hold.
bool ApplyTargetRenames(AnimationKeys& keys, const Serialization::TargetRenames& renames,
                        Budget::ResourceBudget& budget);

}  // namespace Cli
