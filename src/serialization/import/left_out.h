#pragma once
// What a clip's file holds that its output will not carry, as import finds it, for the reports.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace Serialization {

// Why import could not read a channel it would otherwise have taken keys from.
enum class [[nodiscard]] ChannelFault {
    None,
    NoTargetNode,        // the channel names no node
    DanglingNode,        // its node index is past the node list
    DanglingSampler,     // its sampler index is past the animation's samplers
    DanglingAccessor,    // its sampler's input or output index is past the accessor list
    UnreadableAccessor,  // an accessor whose elements (or sparse indices) do not lie in the file's bytes
    MatrixAccessor,      // an accessor of matrices, which is never channel data
    CountMismatch,       // the output count is not keys x targets (x3 for CUBICSPLINE: in-tangent, value, out-tangent)
    NoKeys,              // input and output hold no element
    NoTargetNames,       // weights on a node without a mesh, or on a mesh without a "targetNames" list of strings
    NoTimeBound,         // weights whose input has no floating-point "max"
    TimesNotIncreasing,  // a key time not finite, the first below 0, or one not above the one before
    TimesPastMax,        // weights whose last key time lies above their input's "max"
};
// Every fault, None included: the last one's position plus one.
inline constexpr std::size_t kChannelFaultCount = static_cast<std::size_t>(ChannelFault::TimesPastMax) + 1;

// A node or an animation, by its name, or by its index when its name is empty.
struct ItemName {
    std::string name;
    std::size_t index = 0;
};

// A channel is counted in at most one of scaleChannels, unmatchedJointChannels and unreadableChannels,
// and in none when import reads it or it has nothing to give: a weights channel whose targets all lack
// a track (those names are in morphTargets) or were filled by an earlier channel. Weights channels are
// never on unmatched joints: they need no joint.
struct LeftOut {
    // Target names of the meshes that weights channels drive, that no morph track takes: distinct, in
    // the order found. A name with a track is never listed, even when a later channel's values for it
    // are dropped: the first channel that moves a track keeps it, and the output carries that track.
    std::vector<std::string> morphTargets;
    // Every animation but the one converted (the first, unless the caller picked another), in file
    // order. Filled by the caller that picks the animation, not by import.
    std::vector<ItemName> animations;
    std::size_t convertedAnimation = 0;
    // Channels on joints of the skeleton that animate scale, which the output never carries (their
    // times still set the clip's duration), readable or not.
    std::size_t scaleChannels = 0;
    // Joint channels on nodes whose name is no joint of the skeleton, and those nodes by name: distinct
    // names (unnamed nodes by index), in the order found.
    std::size_t unmatchedJointChannels = 0;
    std::vector<ItemName> unmatchedJoints;
    // Channels import skipped as unreadable, indexed by ChannelFault; the None slot stays 0.
    std::array<std::size_t, kChannelFaultCount> unreadableChannels{};
};

}  // namespace Serialization
