#pragma once
// The example character as a model to preview clips on: the example rig's 30 joints in their
// hierarchy, a body skinned to them and a face under the head whose morph targets carry names the
// example clip animates.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace example {

// The face's morph targets in the mesh's own order, which differs from the clip's: it lacks the clip's
// cheekPuffL and Hat and adds noseWrinkleL, which rests at kNoseWrinkleRestWeight.
std::span<const std::string_view> FaceModelTargets();
inline constexpr float kNoseWrinkleRestWeight = 0.25f;

// A GLB with a scene, the skin, both meshes and their materials. Empty if the container cannot be built.
std::optional<std::vector<std::byte>> FaceModelGlb();

}  // namespace example
