/*
 * Finds joints fed by several nodes in three steps: mark the nodes with translation or rotation
 * channels, map joint names to indices, then count the marked nodes that resolve to each joint.
 */
#include "serialization/import/merged_joints.h"

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Serialization {

std::vector<MergedJoint> MergedJoints(const LoadedGLTF& source, const Gltf::Animation& animation,
                                      const Keyframe::Skeleton& skeleton) {
    const std::vector<Gltf::Node>& nodes = source.asset.nodes;
    // One flag per node, not a count of channels, so a node with both a translation and a rotation
    // channel counts once.
    std::vector<bool> animated(nodes.size(), false);
    for (const Gltf::AnimationChannel& channel : animation.channels) {
        if (channel.nodeIndex && *channel.nodeIndex < nodes.size() &&
            (channel.path == Gltf::AnimationPath::Translation || channel.path == Gltf::AnimationPath::Rotation)) {
            animated[*channel.nodeIndex] = true;
        }
    }
    const std::span<const std::string> jointNames = skeleton.JointNames();
    std::unordered_map<std::string_view, std::size_t> jointByName;
    jointByName.reserve(jointNames.size());
    for (std::size_t k = 0; k < jointNames.size(); ++k) {
        // emplace keeps the first entry, so if joints share a name, the lowest index gets all the
        // nodes.
        jointByName.emplace(jointNames[k], k);
    }
    std::vector<std::size_t> nodesOfJoint(jointNames.size(), 0);
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        if (!animated[n]) {
            continue;
        }
        // If animated nodes 3 and 8 both go by the name of joint 5, its count reaches 2 and {5, 2}
        // is reported.
        if (const auto joint = jointByName.find(JointName(source, n)); joint != jointByName.end()) {
            ++nodesOfJoint[joint->second];
        }
    }
    std::vector<MergedJoint> merged;
    for (std::size_t k = 0; k < nodesOfJoint.size(); ++k) {
        if (nodesOfJoint[k] > 1) {
            merged.push_back({k, nodesOfJoint[k]});
        }
    }
    return merged;
}

}  // namespace Serialization
