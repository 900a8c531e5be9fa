#include "cli/shared/clip_channels.h"

#include <cmath>

#include "cli/shared/held_bytes.h"
#include "gltf/accessor_reader.h"

namespace cli {
namespace {

enum class ChannelRead { Read, Unreadable, OverBudget };

std::size_t Components(gltf::AnimationPath path) {
    switch (path) {
        case gltf::AnimationPath::Translation:
        case gltf::AnimationPath::Scale: return 3;
        case gltf::AnimationPath::Rotation: return 4;
        case gltf::AnimationPath::Weights: return 1;
    }
    return 1;
}

// The node's mesh's "targetNames", or null when its target names are generated.
const std::vector<std::string>* MeshTargetNames(const Serialization::LoadedGLTF& file, std::size_t node) {
    const std::optional<std::size_t> mesh = file.asset.nodes[node].meshIndex;
    if (!mesh) {
        return nullptr;
    }
    const auto names = file.meshTargetNames.find(*mesh);
    return names != file.meshTargetNames.end() ? &names->second : nullptr;
}

std::size_t Digits(std::size_t value) {
    std::size_t digits = 1;
    for (; value >= 10; value /= 10) {
        ++digits;
    }
    return digits;
}

// `count` names "<node>#<j>", each charged as long as the last.
std::size_t GeneratedNamesBytes(const std::string& node, std::size_t count) {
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

bool TimesIncrease(const std::vector<float>& times) {
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (!std::isfinite(times[i]) || (i > 0 && !(times[i] >= times[i - 1]))) {
            return false;
        }
    }
    return true;
}

// Appends the channel's keys to `keys` and adds what they hold to its charge.
ChannelRead ReadChannel(const Serialization::LoadedGLTF& file, const gltf::Animation& animation,
                        const gltf::AnimationChannel& channel, budget::ResourceBudget& budget, AnimationKeys& keys) {
    const gltf::Asset& asset = file.asset;
    if (!channel.nodeIndex || *channel.nodeIndex >= asset.nodes.size() ||
        channel.samplerIndex >= animation.samplers.size()) {
        return ChannelRead::Unreadable;
    }
    const gltf::AnimationSampler& sampler = animation.samplers[channel.samplerIndex];
    const std::size_t components = Components(channel.path);
    const std::optional<gltf::AccessorReader> input = gltf::AccessorReader::Create(asset, sampler.inputAccessor, 1);
    const std::optional<gltf::AccessorReader> output =
        gltf::AccessorReader::Create(asset, sampler.outputAccessor, components);
    if (!input || !output || input->Count() == 0) {
        return ChannelRead::Unreadable;
    }

    const std::size_t count = input->Count();
    const std::size_t rows = sampler.interpolation == gltf::AnimationInterpolation::CubicSpline ? 3 : 1;
    const std::string& node = Serialization::JointName(file, *channel.nodeIndex);
    std::size_t bytes = AddBytes(TextBytes(node.size()), ArrayBytes(count, sizeof(float)));
    bytes = AddBytes(bytes, ArrayBytes(output->Count(), components * sizeof(float)));
    const std::vector<std::string>* named = nullptr;
    std::size_t targets = 0;
    if (channel.path == gltf::AnimationPath::Weights) {
        // Without "targetNames" the target count follows from the value count.
        named = MeshTargetNames(file, *channel.nodeIndex);
        targets = named != nullptr ? named->size() : output->Count() / count / rows;
        if (targets == 0 || output->Count() / count / rows != targets || output->Count() % (count * rows) != 0) {
            return ChannelRead::Unreadable;
        }
        bytes = AddBytes(bytes, named != nullptr ? CopiedNamesBytes(*named) : GeneratedNamesBytes(node, targets));
    } else if (output->Count() != count * rows) {
        return ChannelRead::Unreadable;
    }
    if (!budget.TryCharge(bytes)) {
        return ChannelRead::OverBudget;
    }

    ChannelKeys read;
    read.node = node;
    read.path = channel.path;
    read.interpolation = sampler.interpolation;
    read.times.resize(count);
    input->ReadRange(0, count, read.times.data());
    if (!TimesIncrease(read.times)) {
        budget.Release(bytes);
        return ChannelRead::Unreadable;
    }
    read.values.resize(output->Count() * components);
    output->ReadRange(0, output->Count(), read.values.data());
    if (channel.path == gltf::AnimationPath::Weights) {
        read.targetNames = TargetNames(named, node, targets);
    }
    keys.channels.push_back(std::move(read));
    keys.chargedBytes += bytes;
    return ChannelRead::Read;
}

}  // namespace

std::size_t ChannelKeys::ValueWidth() const {
    return path == gltf::AnimationPath::Weights ? targetNames.size() : Components(path);
}

std::size_t ChannelKeys::RowsPerKey() const {
    return interpolation == gltf::AnimationInterpolation::CubicSpline ? 3 : 1;
}

std::size_t ChannelKeys::ValueOffset(std::size_t key) const {
    const bool cubic = interpolation == gltf::AnimationInterpolation::CubicSpline;
    return (key * RowsPerKey() + (cubic ? 1 : 0)) * ValueWidth();
}

std::optional<AnimationKeys> ReadAnimationKeys(const Serialization::LoadedGLTF& file,
                                               const gltf::Animation& animation, budget::ResourceBudget& budget) {
    const std::size_t held =
        AddBytes(ArrayBytes(animation.channels.size(), sizeof(ChannelKeys)), TextBytes(animation.name.size()));
    if (!budget.TryCharge(held)) {
        return std::nullopt;
    }
    AnimationKeys keys;
    keys.chargedBytes = held;
    keys.name = animation.name;
    keys.channels.reserve(animation.channels.size());
    for (const gltf::AnimationChannel& channel : animation.channels) {
        switch (ReadChannel(file, animation, channel, budget, keys)) {
            case ChannelRead::Read: break;
            case ChannelRead::Unreadable: ++keys.unreadableChannels; break;
            case ChannelRead::OverBudget: budget.Release(keys.chargedBytes); return std::nullopt;
        }
    }
    return keys;
}

const char* PathName(gltf::AnimationPath path) {
    switch (path) {
        case gltf::AnimationPath::Translation: return "translation";
        case gltf::AnimationPath::Rotation: return "rotation";
        case gltf::AnimationPath::Scale: return "scale";
        case gltf::AnimationPath::Weights: return "weights";
    }
    return "unknown";
}

}  // namespace cli
