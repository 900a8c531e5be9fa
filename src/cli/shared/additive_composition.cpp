/*
 * Adds a rest pose to a flat run of additive keys in place, for any caller that holds its keys as
 * a span of floats.
 */
#include "cli/shared/additive_composition.h"

namespace Cli {

void ComposeOntoRest(Gltf::AnimationPath path, const Keyframe::Transform& rest, std::span<float> values) {
    if (path == Gltf::AnimationPath::Translation) {
        for (std::size_t i = 0; i + 3 <= values.size(); i += 3) {
            values[i] = rest.translation.x + values[i];
            values[i + 1] = rest.translation.y + values[i + 1];
            values[i + 2] = rest.translation.z + values[i + 2];
        }
    } else if (path == Gltf::AnimationPath::Rotation) {
        for (std::size_t i = 0; i + 4 <= values.size(); i += 4) {
            // The delta is copied out first because each component of the product depends on all
            // four inputs, which the writes below replace. An identity delta (0, 0, 0, 1) gives
            // the rest rotation itself.
            const Keyframe::Quaternion delta{values[i], values[i + 1], values[i + 2], values[i + 3]};
            const Keyframe::Quaternion posed = Keyframe::Multiply(rest.rotation, delta);
            values[i] = posed.x;
            values[i + 1] = posed.y;
            values[i + 2] = posed.z;
            values[i + 3] = posed.w;
        }
    }
}

}  // namespace Cli
