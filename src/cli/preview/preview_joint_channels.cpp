/*
 * Sorts a clip's channels into those that can drive the model's nodes and those only counted or
 * reported. Each channel passes the tests in a fixed order, and only one that passes them all has
 * its keys moved out.
 */
#include "cli/preview/preview_joint_channels.h"

#include <set>
#include <utility>

#include "serialization/import/gltf_import.h"

namespace Cli {

bool IsFillerChannel(const ChannelKeys& channel) {
    return channel.path != Gltf::AnimationPath::Weights && channel.times.size() == 1 &&
           channel.times[0] == Serialization::GLTFImport::kRestKeyTime;
}

JointChannels MapJointChannels(AnimationKeys& keys, const ModelNodes& model) {
    JointChannels mapped;
    std::set<std::string_view> missing;
    std::set<std::pair<std::size_t, Gltf::AnimationPath>> animated;
    for (ChannelKeys& channel : keys.channels) {
        if (channel.path == Gltf::AnimationPath::Weights) {
            continue;
        }
        // Tested before the name lookup, so a filler for a joint the model lacks is not reported
        // as missing.
        if (IsFillerChannel(channel)) {
            ++mapped.fillers;
            continue;
        }
        const auto joint = model.jointNodes.find(channel.node);
        if (joint == model.jointNodes.end()) {
            if (missing.insert(channel.node).second) {
                mapped.missingJoints.push_back(channel.node);
            }
            continue;
        }
        if (!animated.emplace(joint->second, channel.path).second) {
            ++mapped.duplicates;
            continue;
        }
        // Only times and values are moved; `channel.node` stays intact because `missingJoints`
        // views such names.
        mapped.channels.push_back({joint->second, channel.path, std::move(channel.times), std::move(channel.values),
                                   channel.interpolation});
    }
    return mapped;
}

}  // namespace Cli
