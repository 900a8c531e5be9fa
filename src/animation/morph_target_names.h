#pragma once
// The facial morph-target names clips may animate: slot k names morph track k.
// The table is built once, on first use, and never changes afterwards, so calls on any number of
// threads may read it at the same time.

#include <array>
#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "animation/containers.h"

namespace Animation {

// The fixed vocabulary, in slot order. The order is part of the output format: it decides the order
// of the exported weight tracks and their names.
extern const std::array<std::string_view, kMorphTrackCount> kFaceMorphTargets;

struct MorphTargetNameTable {
    std::vector<std::string> list;                 // names in slot order
    std::map<std::string, std::size_t> index;      // name to slot; a repeated name maps to its last slot
};

// A table over `names`, slot k holding names[k].
MorphTargetNameTable BuildMorphTargetNameTable(std::span<const std::string_view> names);

// The table of kFaceMorphTargets. Its first use builds it (the language makes that safe when threads
// race to it); nothing writes it afterwards.
const MorphTargetNameTable& MorphTargetNames();

}  // namespace Animation
