/*
 * Walks the file's nodes once, in order, to gather joint names and rest transforms side by side,
 * then builds the skeleton from the names alone.
 */
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "serialization/import/gltf_import.h"

namespace Serialization {

std::unique_ptr<Animation::SkeletonData> GLTFImport::CreateSkeleton(const LoadedGLTF& source) {
    auto data = std::make_unique<Animation::SkeletonData>();
    // The first node that bears a name defines the joint; later nodes with that name add nothing.
    std::unordered_set<std::string> taken;
    std::vector<std::string> names;
    const std::vector<Gltf::Node>& nodes = source.asset.nodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Gltf::Node& node = nodes[i];
        const std::string& name = JointName(source, i);
        // Skipping before either push keeps restPose[i] and names[i] on the same joint: nodes A,
        // B, A, C give four passes but three entries, with C at index 2, not 3.
        if (!taken.insert(name).second) {
            continue;
        }
        Keyframe::Transform rest;
        rest.translation = {node.translation[0], node.translation[1], node.translation[2]};
        rest.rotation = {node.rotation[0], node.rotation[1], node.rotation[2], node.rotation[3]};
        data->restPose.push_back(rest);
        names.push_back(name);
    }
    // A refused list leaves restPose filled beside an empty skeleton, so its size does not show
    // success.
    data->skeleton = Keyframe::SkeletonBuilder()(std::move(names));
    return data;
}

}  // namespace Serialization
