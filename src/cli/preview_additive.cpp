/*
 * Rewrites a channel's additive deltas in place as poses on the given rest transform; channels
 * other than translation and rotation pass through unchanged.
 */
#include "cli/preview_additive.h"

namespace cli {

void ComposeOntoRest(PreviewChannel& channel, const keyframe::Transform& rest) {
    if (channel.path == gltf::AnimationPath::Translation) {
        // Testing i + 3 against the size, here as with 4 below, handles an empty channel and
        // leaves an incomplete last key alone. Rest x 2 and delta 0.5 give 2.5.
        for (std::size_t i = 0; i + 3 <= channel.values.size(); i += 3) {
            channel.values[i] += rest.translation.x;
            channel.values[i + 1] += rest.translation.y;
            channel.values[i + 2] += rest.translation.z;
        }
    } else if (channel.path == gltf::AnimationPath::Rotation) {
        for (std::size_t i = 0; i + 4 <= channel.values.size(); i += 4) {
            const keyframe::Quaternion delta{channel.values[i], channel.values[i + 1], channel.values[i + 2],
                                             channel.values[i + 3]};
            const keyframe::Quaternion posed = keyframe::Multiply(rest.rotation, delta);
            channel.values[i] = posed.x;
            channel.values[i + 1] = posed.y;
            channel.values[i + 2] = posed.z;
            channel.values[i + 3] = posed.w;
        }
    }
}

}  // namespace cli
