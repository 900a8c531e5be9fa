#pragma once
// Whether a clip animates anything of the skeleton it is converted against. A clip made for another
// character matches none of its joints, and converting it anyway would write filler keys alone.

#include <cstddef>
#include <vector>

#include "gltf/document.h"
#include "serialization/import/gltf_import.h"
#include "serialization/import/loaded_gltf.h"

namespace Serialization {

// A node whose name is no joint of the skeleton.
inline constexpr std::size_t kNoJoint = static_cast<std::size_t>(-1);

// True when a translation or rotation channel targets a node whose name is a joint (nodeJointIndex,
// by node, holds its joint or kNoJoint), or a weights channel's mesh names a face target. Names decide,
// not the channel's data: a channel that reaches the skeleton but cannot be read is left out and
// reported as such. When it gives false, `unreached` receives the names the clip animates instead
// (those of the nodes its joint channels target and the target names of its weights channels), and
// whether it animates joints in scale alone.
bool ReachesSkeleton(const LoadedGLTF& source, const Gltf::Animation& animation,
                     const std::vector<std::size_t>& nodeJointIndex, UnreachedNames& unreached);

}  // namespace Serialization
