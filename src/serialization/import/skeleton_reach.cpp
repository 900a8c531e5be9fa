/*
 * Tells whether an animation moves anything on the skeleton: a translation or rotation channel on
 * a joint, or a weights channel with a target name that feeds a morph track. The walk stops at the
 * first such channel. Until then it collects names that led nowhere, and hands them out only when
 * the answer is no.
 */
#include "serialization/import/skeleton_reach.h"

#include <algorithm>
#include <string>
#include <utility>

#include "serialization/import/weights_channel.h"

namespace Serialization {
namespace {

// Keeps the first kListed distinct names; the list is short enough to search.
void Note(UnreachedNames& unreached, const std::string& name, std::size_t node) {
    const auto same = [&](const ItemName& listed) {
        return name.empty() ? listed.name.empty() && listed.index == node : listed.name == name;
    };
    if (std::any_of(unreached.listed.begin(), unreached.listed.end(), same)) {
        return;
    }
    // Tested after the search for a repeat, so `more` is set only by a name that is really absent
    // from the full list.
    if (unreached.listed.size() == UnreachedNames::kListed) {
        unreached.more = true;
        return;
    }
    unreached.listed.push_back({name, node});
}

}  // namespace

bool ReachesSkeleton(const LoadedGLTF& source, const Gltf::Animation& animation,
                     const std::vector<std::size_t>& nodeJointIndex, UnreachedNames& unreached) {
    // Collected locally, so the caller's `unreached` stays untouched when the result is true.
    UnreachedNames found;
    // Many channels may drive one mesh of many names: each mesh's list is walked once.
    std::vector<bool> meshWalked(source.asset.meshes.size());
    for (const Gltf::AnimationChannel& channel : animation.channels) {
        // nodeJointIndex is indexed by node, so its size serves as the bound; it must not be
        // longer than the node list.
        if (!channel.nodeIndex || *channel.nodeIndex >= nodeJointIndex.size()) {
            continue;
        }
        const std::size_t node = *channel.nodeIndex;
        if (channel.path == Gltf::AnimationPath::Weights) {
            const std::vector<std::string>* names = ChannelTargetNames(source, channel);
            if (names == nullptr) {
                continue;
            }
            const std::size_t mesh = *source.asset.nodes[node].meshIndex;
            if (mesh < meshWalked.size()) {
                if (meshWalked[mesh]) {
                    continue;
                }
                meshWalked[mesh] = true;
            }
            for (const std::string& name : *names) {
                if (FeedsMorphTrack(source, name)) {
                    return true;
                }
                // Note takes an empty name for an unnamed node and would list this node by its
                // index, so empty target names are passed over.
                if (!name.empty()) {
                    Note(found, name, node);
                }
            }
            continue;
        }
        // This test precedes the one for scale, so a scale channel on a node that is no joint is
        // noted by name, and `scale` is set only for joints.
        if (nodeJointIndex[node] == kNoJoint) {
            Note(found, JointName(source, node), node);
        } else if (channel.path == Gltf::AnimationPath::Scale) {
            found.scale = true;
        } else {
            return true;
        }
    }
    unreached = std::move(found);
    return false;
}

}  // namespace Serialization
