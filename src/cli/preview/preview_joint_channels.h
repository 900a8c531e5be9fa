#pragma once
// The clip's translation, rotation and scale channels put on the model's nodes, matched by joint name
// as the library matches them (ModelNodes::jointNodes). Filler channels are left out, so the nodes
// they stand for keep the model's rest pose.

#include <cstddef>
#include <string_view>
#include <vector>

#include "cli/preview/preview_channel.h"
#include "cli/preview/preview_model_nodes.h"
#include "cli/shared/clip_channels.h"

namespace Cli {

// A filler channel: the single key at GLTFImport::kRestKeyTime that the library writes for a joint
// the clip does not animate. A channel whose only key the clip itself places at that time looks the
// same.
bool IsFillerChannel(const ChannelKeys& channel);

struct JointChannels {
    std::vector<PreviewChannel> channels;
    std::size_t fillers = 0;
    // The joints of channels other than fillers that the model has no node for, each once, in clip
    // order; they view the names in the keys.
    std::vector<std::string_view> missingJoints;
    // Channels on a node and path an earlier channel already animates: glTF allows one.
    std::size_t duplicates = 0;
};

// Moves the key lists of the channels it keeps out of `keys`; weights channels are left alone.
JointChannels MapJointChannels(AnimationKeys& keys, const ModelNodes& model);

}  // namespace Cli
