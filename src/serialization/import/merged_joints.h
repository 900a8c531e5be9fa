#pragma once
// Joints that several animated nodes of a clip feed. Channels reach joints by node name, so nodes that
// share a name (unnamed nodes all share the empty one) have their keys concatenated into one track,
// whose times then go back: the reason a refusal of such a clip can give.

#include <cstddef>
#include <vector>

#include "keyframe/skeleton.h"
#include "serialization/import/loaded_gltf.h"

namespace Serialization {

struct MergedJoint {
    std::size_t joint = 0;  // index among the skeleton's joints
    std::size_t nodes = 0;  // distinct nodes whose translation or rotation channels feed it, 2 or more
};

// The joints of `skeleton` that translation or rotation channels of more than one node of `animation`
// feed, in joint order. Costs a pass over the nodes and one over the channels; reads no key.
std::vector<MergedJoint> MergedJoints(const LoadedGLTF& source, const Gltf::Animation& animation,
                                      const Keyframe::Skeleton& skeleton);

}  // namespace Serialization
