/*
 * Adds up the keys of each joint in both clips with one flat array instead of a map. Channels are
 * collected, sorted by joint name, merged in place, then sorted back to their first appearance.
 * Each clip's share of the array is charged to its own budget before anything is allocated, so a
 * refusal can name the clip that caused it.
 */
#include "cli/compare/compare_joint_keys.h"

#include <algorithm>

#include "cli/shared/held_bytes.h"

namespace Cli {
namespace {

// One joint channel of either clip; `order` ranks the original's channels before the optimised's.
struct CountedChannel {
    // A view, not a copy: the storage behind the node name has to outlive the array.
    std::string_view joint;
    std::size_t order = 0;
    std::size_t original = 0;
    std::size_t optimised = 0;
};

// Must skip the same channels as Append, since the charge and the reservation are both based on
// this count.
std::size_t JointChannels(const AnimationKeys& clip) {
    return static_cast<std::size_t>(std::count_if(clip.channels.begin(), clip.channels.end(), [](const ChannelKeys& c) {
        return c.path != Gltf::AnimationPath::Weights;
    }));
}

void Append(const AnimationKeys& clip, bool original, std::vector<CountedChannel>& channels) {
    for (const ChannelKeys& channel : clip.channels) {
        if (channel.path == Gltf::AnimationPath::Weights) {
            continue;
        }
        const std::size_t keys = channel.times.size();
        // `order` is the array's size before the insertion, so it numbers the channels across both
        // clips. The other clip's count is 0, which lets the merge simply add both fields.
        channels.push_back({channel.node, channels.size(), original ? keys : 0, original ? 0 : keys});
    }
}

}  // namespace

std::optional<JointKeyCounts> CountJointKeys(const AnimationKeys& original, Budget::ResourceBudget& originalBudget,
                                             const AnimationKeys& optimised, Budget::ResourceBudget& optimisedBudget,
                                             std::size_t most, ComparedClip& refused) {
    const std::size_t originalChannels = JointChannels(original);
    const std::size_t optimisedChannels = JointChannels(optimised);
    const std::size_t originalBytes = ArrayBytes(originalChannels, sizeof(CountedChannel));
    if (!originalBudget.TryCharge(originalBytes)) {
        refused = ComparedClip::Original;
        return std::nullopt;
    }
    if (!optimisedBudget.TryCharge(ArrayBytes(optimisedChannels, sizeof(CountedChannel)))) {
        // Gives back the first charge, so that a refusal by the second budget leaves the first as
        // it was.
        originalBudget.Release(originalBytes);
        refused = ComparedClip::Optimised;
        return std::nullopt;
    }
    std::vector<CountedChannel> channels;
    channels.reserve(originalChannels + optimisedChannels);
    Append(original, true, channels);
    Append(optimised, false, channels);

    // Summed into the first channel of each joint, which keeps the joint's place.
    std::sort(channels.begin(), channels.end(), [](const CountedChannel& a, const CountedChannel& b) {
        // With equal names the lower order comes first, so each group starts with the joint's
        // earliest channel.
        return a.joint != b.joint ? a.joint < b.joint : a.order < b.order;
    });
    std::size_t joints = 0;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        // For example, one joint with 30 keys at order 0 in the original and 4 at order 5 in the
        // optimised clip becomes one entry of 30 and 4 that keeps order 0. `joints` never passes
        // `i`, so no unread entry is overwritten.
        if (joints > 0 && channels[joints - 1].joint == channels[i].joint) {
            channels[joints - 1].original += channels[i].original;
            channels[joints - 1].optimised += channels[i].optimised;
        } else {
            channels[joints++] = channels[i];
        }
    }
    channels.resize(joints);
    // Back to order of appearance: the original's joints first, then those found only in the
    // optimised clip.
    std::sort(channels.begin(), channels.end(),
              [](const CountedChannel& a, const CountedChannel& b) { return a.order < b.order; });

    JointKeyCounts counts;
    // The full number, taken before the list is cut to `most`, so the page can say how many joints
    // it leaves out.
    counts.jointCount = joints;
    counts.joints.reserve(std::min(most, joints));
    for (std::size_t i = 0; i < joints && i < most; ++i) {
        counts.joints.push_back({channels[i].joint, channels[i].original, channels[i].optimised});
    }
    return counts;
}

}  // namespace Cli
