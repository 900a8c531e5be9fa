#pragma once
// Target names of a clip read as other face targets: face-capture clips name their targets in a
// vocabulary of their own, which a table maps onto the face slots before their weights are imported.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Serialization {

// One face track a renamed target feeds, its weights scaled by `scale`.
struct RenamedTarget {
    std::size_t track = 0;  // morph track (name-table slot)
    float scale = 1.0f;
};

// A file's target name to the tracks it feeds instead of its own name's: at least one each, no track fed
// by two names. A name the table lacks keeps its own name's track.
using TargetRenames = std::map<std::string, std::vector<RenamedTarget>, std::less<>>;

}  // namespace Serialization
