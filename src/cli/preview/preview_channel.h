#pragma once
// One channel of the preview's animation: keys for one node and path of the model.

#include <cstddef>
#include <vector>

#include "gltf/document.h"

namespace Cli {

struct PreviewChannel {
    std::size_t node = 0;  // a node of the model
    Gltf::AnimationPath path = Gltf::AnimationPath::Translation;
    // At least one time, finite and non-decreasing.
    std::vector<float> times;
    // times.size() × width floats, key-major: 3 for translation and scale, 4 for rotation (x, y, z, w),
    // one per morph target of the node's mesh for weights; three times as many for CUBICSPLINE (an
    // in-tangent, a value and an out-tangent per key).
    std::vector<float> values;
    Gltf::AnimationInterpolation interpolation = Gltf::AnimationInterpolation::Linear;
};

}  // namespace Cli
