#pragma once
// The fixed halves of the pipeline targets: a skeleton for fuzzed clips and a clip for fuzzed skeletons.
// Both name the joints Hips, Spine and Head; the clip also moves two facial morph targets.

#include <cstddef>
#include <vector>

namespace fuzz {

std::vector<std::byte> FixedSkeletonFile();
std::vector<std::byte> FixedClipFile();

}  // namespace fuzz
