/*
 * Copies an animation's channels into owned vectors of times, values and names, charging a budget
 * before each copy is made. ReadAnimationKeys charges the channel list and the clip's name, then
 * sends the channels one by one through ReadChannel, which opens a channel, adds up what its copy
 * will hold, charges that and only then allocates. The channels of one call share one accessor
 * reader cache. AnimationKeys::chargedBytes gathers the accepted charges, so a refusal part way
 * can give them back in one release.
 */
#include "cli/shared/clip_channels.h"

#include "cli/shared/held_bytes.h"
#include "gltf/accessor_reader.h"

namespace Cli {
namespace {

enum class ChannelRead { Read, Unreadable, OverBudget };

// The node's mesh's "targetNames", or null when its target names are generated.
const std::vector<std::string>* MeshTargetNames(const Serialization::LoadedGLTF& file, std::size_t node) {
    // A node without a mesh and a mesh index past the end both count as "no names", not as an
    // error.
    const std::optional<std::size_t> mesh = file.asset.nodes[node].meshIndex;
    if (!mesh || *mesh >= file.asset.meshes.size()) {
        return nullptr;
    }
    const std::optional<std::vector<std::string>>& names = file.asset.meshes[*mesh].targetNames;
    // The pointer refers into `file`, so it lasts only as long as the loaded asset does.
    return names ? &*names : nullptr;
}

// A weights channel's named targets, or null: without "targetNames" the target count follows from the
// value count.
const std::vector<std::string>* WeightsTargetNames(const Serialization::LoadedGLTF& file,
                                                   const Gltf::AnimationChannel& channel) {
    // Callers ask this before the channel is opened, so a missing or dangling node has to be
    // caught here.
    if (channel.path != Gltf::AnimationPath::Weights || !channel.nodeIndex || *channel.nodeIndex >= file.asset.nodes.size()) {
        return nullptr;
    }
    return MeshTargetNames(file, *channel.nodeIndex);
}

// Starts at one because 0 still prints one digit: 9 gives 1, 10 gives 2.
std::size_t Digits(std::size_t value) {
    std::size_t digits = 1;
    for (; value >= 10; value /= 10) {
        ++digits;
    }
    return digits;
}

// `count` names "<node>#<j>", each charged as long as the last.
std::size_t GeneratedNamesBytes(const std::string& node, std::size_t count) {
    // The last index has the most digits, so its length covers every name: node "Face" with 12
    // targets is charged 4 + 1 + 2 = 7 characters a name, though "Face#3" needs 6. Testing for
    // zero keeps `count - 1` from wrapping.
    const std::size_t longest = node.size() + 1 + Digits(count == 0 ? 0 : count - 1);
    return ArrayBytes(count, AddBytes(sizeof(std::string), TextBytes(longest)));
}

std::size_t CopiedNamesBytes(const std::vector<std::string>& names) {
    std::size_t bytes = ArrayBytes(names.size(), sizeof(std::string));
    for (const std::string& name : names) {
        bytes = AddBytes(bytes, TextBytes(name.size()));
    }
    return bytes;
}

std::vector<std::string> TargetNames(const std::vector<std::string>* named, const std::string& node,
                                     std::size_t count) {
    if (named != nullptr) {
        return *named;
    }
    std::vector<std::string> generated(count);
    for (std::size_t j = 0; j < count; ++j) {
        generated[j] = node + "#" + std::to_string(j);
    }
    return generated;
}

// Appends the channel's keys to `keys` and adds what they hold to its charge.
ChannelRead ReadChannel(const Serialization::LoadedGLTF& file, const Gltf::Animation& animation,
                        const Gltf::AnimationChannel& channel, Serialization::AccessorReaderCache& readers,
                        Budget::ResourceBudget& budget, AnimationKeys& keys) {
    const std::vector<std::string>* named = WeightsTargetNames(file, channel);
    const Serialization::OpenedChannel opened = OpenClipChannel(file, animation, channel, readers);
    // Leaves before anything is charged, so an unreadable channel has nothing to release.
    if (!opened) {
        return ChannelRead::Unreadable;
    }
    const Serialization::ChannelKeyViews& views = opened.keys;
    const std::size_t components = Serialization::ValueComponents(channel.path);
    const std::size_t count = views.keyCount;
    const std::size_t values = views.values->Count();
    // The node index can be dereferenced because a channel without a valid target node does not
    // open.
    const std::string& node = Serialization::JointName(file, *channel.nodeIndex);
    std::size_t bytes = AddBytes(TextBytes(node.size()), ArrayBytes(count, sizeof(float)));
    // `values` counts accessor elements, so the three rows of a CUBICSPLINE key are already in it:
    // 10 such translation keys are 30 elements of 3 floats, 360 bytes.
    bytes = AddBytes(bytes, ArrayBytes(values, components * sizeof(float)));
    if (channel.path == Gltf::AnimationPath::Weights) {
        // Follows the same choice as TargetNames, which makes the copy; change one and the charge
        // no longer matches what is held.
        bytes = AddBytes(bytes, named != nullptr ? CopiedNamesBytes(*named)
                                                 : GeneratedNamesBytes(node, views.targetCount));
    }
    if (!budget.TryCharge(bytes)) {
        return ChannelRead::OverBudget;
    }

    ChannelKeys read;
    read.node = node;
    read.path = channel.path;
    read.interpolation = views.interpolation;
    // ReadRange writes through a raw pointer, so the vector must have its full size first.
    read.times.resize(count);
    views.times->ReadRange(0, count, read.times.data());
    read.values.resize(values * components);
    views.values->ReadRange(0, values, read.values.data());
    if (channel.path == Gltf::AnimationPath::Weights) {
        read.targetNames = TargetNames(named, node, views.targetCount);
    }
    keys.channels.push_back(std::move(read));
    keys.chargedBytes += bytes;
    return ChannelRead::Read;
}

}  // namespace

Serialization::OpenedChannel OpenClipChannel(const Serialization::LoadedGLTF& file, const Gltf::Animation& animation,
                                             const Gltf::AnimationChannel& channel,
                                             Serialization::AccessorReaderCache& readers) {
    const std::vector<std::string>* named = WeightsTargetNames(file, channel);
    return Serialization::OpenChannel(file.asset, animation, channel, readers,
                                      named != nullptr ? std::optional<std::size_t>(named->size()) : std::nullopt);
}

std::size_t ChannelKeys::ValueWidth() const {
    // The width of a weights row is known only through the names, so `targetNames` must be filled
    // and stay in step with the columns of `values`.
    return path == Gltf::AnimationPath::Weights ? targetNames.size() : Serialization::ValueComponents(path);
}

std::size_t ChannelKeys::RowsPerKey() const {
    return interpolation == Gltf::AnimationInterpolation::CubicSpline ? 3 : 1;
}

std::size_t ChannelKeys::ValueOffset(std::size_t key) const {
    const bool cubic = interpolation == Gltf::AnimationInterpolation::CubicSpline;
    // The extra row skips the in-tangent. Key 2 of a translation channel starts at (2 × 3 + 1) × 3
    // = 21 for CUBICSPLINE and at 2 × 3 = 6 otherwise.
    return (key * RowsPerKey() + (cubic ? 1 : 0)) * ValueWidth();
}

std::optional<AnimationKeys> ReadAnimationKeys(const Serialization::LoadedGLTF& file,
                                               const Gltf::Animation& animation, Budget::ResourceBudget& budget) {
    const std::size_t held =
        AddBytes(ArrayBytes(animation.channels.size(), sizeof(ChannelKeys)), TextBytes(animation.name.size()));
    if (!budget.TryCharge(held)) {
        return std::nullopt;
    }
    AnimationKeys keys;
    keys.chargedBytes = held;
    keys.name = animation.name;
    // Room for every channel, as charged above; unreadable ones leave their slot unused, and
    // appending never has to reallocate.
    keys.channels.reserve(animation.channels.size());
    Serialization::AccessorReaderCache readers(file.asset);
    for (const Gltf::AnimationChannel& channel : animation.channels) {
        switch (ReadChannel(file, animation, channel, readers, budget, keys)) {
            case ChannelRead::Read: break;
            case ChannelRead::Unreadable: ++keys.unreadableChannels; break;
            // The total covers the list, the name and the channels read so far. The refused charge
            // was never added to it.
            case ChannelRead::OverBudget: budget.Release(keys.chargedBytes); return std::nullopt;
        }
    }
    return keys;
}

const char* PathName(Gltf::AnimationPath path) {
    switch (path) {
        case Gltf::AnimationPath::Translation: return "translation";
        case Gltf::AnimationPath::Rotation: return "rotation";
        case Gltf::AnimationPath::Scale: return "scale";
        case Gltf::AnimationPath::Weights: return "weights";
    }
    return "unknown";
}

}  // namespace Cli
