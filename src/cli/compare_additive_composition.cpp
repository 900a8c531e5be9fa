/*
 * Turns an additive clip into an ordinary one by applying its translations and rotations on top of
 * a skeleton's rest pose, in place. A first pass counts the channels whose joint the skeleton
 * lacks, so that the list of them is charged before it is allocated. The second pass composes the
 * keys and gathers those joints, then the clip's own rest pose is composed the same way. The
 * result names the joints left alone, sorted and without repeats; it is empty-handed when the
 * budget refuses.
 */
#include "cli/compare_additive_composition.h"

#include <algorithm>
#include <string_view>

#include "cli/held_bytes.h"
#include "keyframe/math.h"

namespace cli {
namespace {

// Scale and weights channels stay as they are, and their joints are not reported as missing.
bool Composed(gltf::AnimationPath path) {
    return path == gltf::AnimationPath::Translation || path == gltf::AnimationPath::Rotation;
}

// x, y, z at `values`.
void ComposeTranslation(const std::array<float, 3>& rest, float* values) {
    for (std::size_t c = 0; c < rest.size(); ++c) {
        values[c] = rest[c] + values[c];
    }
}

// x, y, z, w at `values`.
void ComposeRotation(const std::array<float, 4>& rest, float* values) {
    const keyframe::Quaternion pose{rest[0], rest[1], rest[2], rest[3]};
    const keyframe::Quaternion delta{values[0], values[1], values[2], values[3]};
    // Quaternion products depend on order: the rest rotation is the left factor and the delta the
    // right one.
    const keyframe::Quaternion composed = keyframe::Multiply(pose, delta);
    values[0] = composed.x;
    values[1] = composed.y;
    values[2] = composed.z;
    values[3] = composed.w;
}

void ComposeChannel(ChannelKeys& channel, const RestTransform& rest) {
    const std::size_t width = channel.ValueWidth();
    // Steps over whole values, so a trailing partial one is left untouched: with a width of 3 and
    // 7 floats, the loop handles 0 and 3 and stops at 6.
    for (std::size_t first = 0; first + width <= channel.values.size(); first += width) {
        if (channel.path == gltf::AnimationPath::Translation) {
            ComposeTranslation(rest.translation, &channel.values[first]);
        } else {
            // Stands for rotation alone, because the caller filters the paths with Composed first.
            ComposeRotation(rest.rotation, &channel.values[first]);
        }
    }
}

}  // namespace

std::optional<std::vector<std::string>> ComposeOntoRestPose(AnimationKeys& deltas, RestPose& deltaRest,
                                                            const RestPose& skeleton, budget::ResourceBudget& budget) {
    std::size_t missingChannels = 0;
    for (const ChannelKeys& channel : deltas.channels) {
        // Must test the same conditions as the loop below, or the list would outgrow what was
        // charged for it.
        missingChannels += Composed(channel.path) && skeleton.Find(channel.node) == nullptr ? 1 : 0;
    }
    if (!budget.TryCharge(ArrayBytes(missingChannels, sizeof(std::string_view)))) {
        return std::nullopt;
    }
    std::vector<std::string_view> missing;
    missing.reserve(missingChannels);
    for (ChannelKeys& channel : deltas.channels) {
        if (!Composed(channel.path)) {
            continue;
        }
        if (const RestTransform* rest = skeleton.Find(channel.node)) {
            ComposeChannel(channel, *rest);
        } else {
            missing.push_back(channel.node);
        }
    }
    // Joints the skeleton lacks keep their delta here; they are reported only if a channel
    // animates them.
    deltaRest.ForEachJoint([&skeleton](std::string_view joint, RestTransform& delta) {
        if (const RestTransform* rest = skeleton.Find(joint)) {
            ComposeTranslation(rest->translation, delta.translation.data());
            ComposeRotation(rest->rotation, delta.rotation.data());
        }
    });

    std::sort(missing.begin(), missing.end());
    // A joint with both a translation and a rotation channel was added twice; unique needs the
    // sort before it.
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
    std::size_t bytes = ArrayBytes(missing.size(), sizeof(std::string));
    for (const std::string_view joint : missing) {
        bytes = AddBytes(bytes, TextBytes(joint.size()));
    }
    // The keys and rest pose are already composed here, so after a refusal the caller holds
    // changed inputs.
    if (!budget.TryCharge(bytes)) {
        return std::nullopt;
    }
    return std::vector<std::string>(missing.begin(), missing.end());
}

}  // namespace cli
