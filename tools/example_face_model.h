#pragma once
// The example character as a model to preview clips on: the example rig's 30 joints in their
// hierarchy, a body skinned to them and a face under the head whose morph targets carry names the
// example clip animates.

#include <cstddef>
#include <optional>
#include <vector>

namespace example {

// A GLB with a scene, the skin, both meshes and their materials. Empty if the container cannot be built.
std::optional<std::vector<std::byte>> FaceModelGlb();

}  // namespace example
