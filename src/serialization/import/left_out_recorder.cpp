/*
 * Tallies what import leaves out, counting channels on every call but listing a name only the
 * first time it is met, with the sets as memory between calls.
 */
#include "serialization/import/left_out_recorder.h"

#include <vector>

#include "serialization/import/weights_channel.h"

namespace Serialization {

void LeftOutRecorder::Unreadable(ChannelFault fault) {
    if (leftOut_ != nullptr && fault != ChannelFault::None) {
        ++leftOut_->unreadableChannels[static_cast<std::size_t>(fault)];
    }
}

void LeftOutRecorder::Scale() {
    if (leftOut_ != nullptr) {
        ++leftOut_->scaleChannels;
    }
}

void LeftOutRecorder::UnmatchedJoint(std::size_t node, const std::string& name) {
    if (leftOut_ == nullptr) {
        return;
    }
    ++leftOut_->unmatchedJointChannels;
    // Unnamed nodes share the empty name, so their index tells them apart: two channels on unnamed
    // node 4 raise the count by 2 but add one entry. The set keeps a view of `name`, so the string
    // must outlive the recorder, which a temporary would not.
    const bool first = name.empty() ? unnamedNodesListed_.insert(node).second : jointsListed_.insert(name).second;
    if (first) {
        leftOut_->unmatchedJoints.push_back({name, node});
    }
}

void LeftOutRecorder::MorphTargets(const Gltf::AnimationChannel& channel) {
    if (leftOut_ == nullptr) {
        return;
    }
    // A non-null list is what allows the node and mesh indices to be dereferenced in the next
    // condition.
    const std::vector<std::string>* names = ChannelTargetNames(source_, channel);
    // Each mesh's list is walked once, however many channels drive it.
    if (names == nullptr || !meshesListed_.insert(*source_.asset.nodes[*channel.nodeIndex].meshIndex).second) {
        return;
    }
    for (const std::string& name : *names) {
        if (!FeedsMorphTrack(source_, name) && targetsListed_.insert(name).second) {
            leftOut_->morphTargets.push_back(name);
        }
    }
}

}  // namespace Serialization
