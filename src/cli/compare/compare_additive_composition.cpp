/*
 * Turns additive delta keys back into poses, in place, by applying a skeleton's rest transform to
 * each translation and rotation channel whose joint the skeleton has. The joints' rest transforms
 * get the same treatment, so a joint without a curve is also compared as a pose. Names the
 * skeleton lacks are gathered along the way and returned sorted. Each list is charged to the
 * budget before it is built.
 */
#include "cli/compare/compare_additive_composition.h"

#include <algorithm>
#include <string_view>

#include "cli/shared/additive_composition.h"
#include "cli/shared/held_bytes.h"
#include "keyframe/math.h"

namespace Cli {
namespace {

bool Composed(Gltf::AnimationPath path) {
    return path == Gltf::AnimationPath::Translation || path == Gltf::AnimationPath::Rotation;
}

// A spline's translation tangents are rates, which the rest translation does not shift; its value rows
// are. Rotation tangents compose as the values do: the rest rotation multiplies them linearly.
void ComposeSplineOrKeysOntoRest(ChannelKeys& channel, const Keyframe::Transform& rest) {
    if (channel.interpolation != Gltf::AnimationInterpolation::CubicSpline ||
        channel.path == Gltf::AnimationPath::Rotation) {
        ComposeOntoRest(channel.path, rest, channel.values);
        return;
    }
    const std::size_t width = channel.ValueWidth();
    // glTF stores three rows per spline key: in-tangent, value, out-tangent. With width 3, key 1
    // starts at float 9 and its value row is floats 12 to 14, the only ones shifted.
    for (std::size_t key = 0; key < channel.times.size(); ++key) {
        ComposeOntoRest(channel.path, rest, std::span<float>(channel.values).subspan(channel.ValueOffset(key), width));
    }
}

Keyframe::Transform KeyframeTransform(const RestTransform& rest) {
    return {{rest.translation[0], rest.translation[1], rest.translation[2]},
            {rest.rotation[0], rest.rotation[1], rest.rotation[2], rest.rotation[3]}};
}

}  // namespace

std::optional<std::vector<std::string>> ComposeOntoRestPose(AnimationKeys& deltas, RestPose& deltaRest,
                                                            const RestPose& skeleton, Budget::ResourceBudget& budget) {
    // Counted with the same test the composing loop uses, so the reserve below is exactly what was
    // charged. A refusal here leaves the deltas untouched.
    std::size_t missingChannels = 0;
    for (const ChannelKeys& channel : deltas.channels) {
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
            ComposeSplineOrKeysOntoRest(channel, KeyframeTransform(*rest));
        } else {
            missing.push_back(channel.node);
        }
    }
    deltaRest.ForEachJoint([&skeleton](std::string_view joint, RestTransform& delta) {
        if (const RestTransform* rest = skeleton.Find(joint)) {
            const Keyframe::Transform pose = KeyframeTransform(*rest);
            ComposeOntoRest(Gltf::AnimationPath::Translation, pose, delta.translation);
            ComposeOntoRest(Gltf::AnimationPath::Rotation, pose, delta.rotation);
        }
    });

    // A joint missing with both translation and rotation channels was pushed twice; sorting puts
    // equal names side by side, which unique needs.
    std::sort(missing.begin(), missing.end());
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
    std::size_t bytes = ArrayBytes(missing.size(), sizeof(std::string));
    for (const std::string_view joint : missing) {
        bytes = AddBytes(bytes, TextBytes(joint.size()));
    }
    // A refusal at this point comes after the keys and rest transforms were composed, so the
    // caller must not compose them again.
    if (!budget.TryCharge(bytes)) {
        return std::nullopt;
    }
    return std::vector<std::string>(missing.begin(), missing.end());
}

}  // namespace Cli
