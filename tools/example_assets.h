#pragma once
// The example files as GLB bytes, built on the project's own glTF document model and writer.

#include <cstddef>
#include <optional>
#include <vector>

namespace example {

// The joints as nodes at their rest pose. Empty if the writer refuses the asset.
std::optional<std::vector<std::byte>> SkeletonGlb();

// The joint nodes, a "Face" node with a mesh whose "targetNames" extras name the face targets, and one
// animation "Wave": a translation and a rotation channel per joint sampled at every key, and a weights
// channel on the face.
std::optional<std::vector<std::byte>> ClipGlb();

}  // namespace example
