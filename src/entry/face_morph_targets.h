#pragma once
// The fixed vocabulary of facial morph-target names that clips may animate, in slot order.

#include <array>
#include <string_view>

#include "animation/containers.h"

namespace Entry {

extern const std::array<std::string_view, Animation::kMorphTrackCount> kFaceMorphTargets;

// Registers kFaceMorphTargets as the process-wide morph-target name table.
void RegisterFaceMorphTargets();

}  // namespace Entry
