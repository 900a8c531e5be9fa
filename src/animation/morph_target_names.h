#pragma once
// The process-wide table of facial morph-target names: slot k names morph track k.
// Written at the start of every OptimizeAnimation call, read later in the same call; it has no lock,
// so calls must not overlap.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace Animation {

struct MorphTargetNameTable {
    std::vector<std::string> list;                 // names in slot order
    std::map<std::string, std::size_t> index;      // name to slot; a repeated name maps to its last slot
};

// The table itself.
const MorphTargetNameTable& MorphTargetNames();

// Replaces the list by a copy of names (unless names is the table's own list) and rebuilds the index.
void SetMorphTargetNames(const std::vector<std::string>& names);

}  // namespace Animation
