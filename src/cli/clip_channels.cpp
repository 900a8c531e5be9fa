/*
 * Reads the channels of a glTF animation into plain key times and flat float values.
 * ReadAnimationKeys passes each channel to ReadChannel, which resolves node, sampler and
 * accessors, settles how many floats belong to one key, checks the counts and only then copies the
 * data. A channel that fails a check is counted and skipped, so the remaining channels are still
 * returned.
 */
#include "cli/clip_channels.h"

#include <cmath>

#include "gltf/accessor_reader.h"

namespace cli {
namespace {

const std::string& NodeName(const Serialization::LoadedGLTF& file, std::size_t node) {
    const auto override = file.nodeNameOverrides.find(node);
    return override != file.nodeNameOverrides.end() ? override->second : file.asset.nodes[node].name;
}

std::size_t Components(gltf::AnimationPath path) {
    switch (path) {
        case gltf::AnimationPath::Translation:
        case gltf::AnimationPath::Scale: return 3;
        case gltf::AnimationPath::Rotation: return 4;
        // A weights accessor holds one scalar per element; the number of targets per key comes
        // from ChannelKeys::ValueWidth instead.
        case gltf::AnimationPath::Weights: return 1;
    }
    return 1;
}

// Without "targetNames" the target count follows from the value count.
std::vector<std::string> TargetNames(const Serialization::LoadedGLTF& file, std::size_t node, std::size_t keys,
                                     std::size_t values) {
    const std::optional<std::size_t> mesh = file.asset.nodes[node].meshIndex;
    if (mesh) {
        const auto names = file.meshTargetNames.find(*mesh);
        if (names != file.meshTargetNames.end()) {
            return names->second;
        }
    }
    // ReadChannel has already refused an input without keys, so this does not divide by zero. 10
    // values over 5 keys give two names, the node name followed by #0 and #1. A remainder is cut
    // off here and caught by the count check in ReadChannel.
    std::vector<std::string> generated(values / keys);
    for (std::size_t j = 0; j < generated.size(); ++j) {
        generated[j] = NodeName(file, node) + "#" + std::to_string(j);
    }
    return generated;
}

bool TimesIncrease(const std::vector<float>& times) {
    for (std::size_t i = 0; i < times.size(); ++i) {
        // Equal neighbouring times pass; a step back, an infinity or a NaN does not.
        if (!std::isfinite(times[i]) || (i > 0 && !(times[i] >= times[i - 1]))) {
            return false;
        }
    }
    return true;
}

std::optional<ChannelKeys> ReadChannel(const Serialization::LoadedGLTF& file, const gltf::Animation& animation,
                                       const gltf::AnimationChannel& channel) {
    const gltf::Asset& asset = file.asset;
    if (!channel.nodeIndex || *channel.nodeIndex >= asset.nodes.size() ||
        channel.samplerIndex >= animation.samplers.size()) {
        return std::nullopt;
    }
    const gltf::AnimationSampler& sampler = animation.samplers[channel.samplerIndex];
    const std::size_t components = Components(channel.path);
    const std::optional<gltf::AccessorReader> input = gltf::AccessorReader::Create(asset, sampler.inputAccessor, 1);
    const std::optional<gltf::AccessorReader> output =
        gltf::AccessorReader::Create(asset, sampler.outputAccessor, components);
    if (!input || !output || input->Count() == 0) {
        return std::nullopt;
    }

    ChannelKeys keys;
    keys.node = NodeName(file, *channel.nodeIndex);
    keys.path = channel.path;
    // Must come before the count check, because ValueWidth of a weights channel is the number of
    // target names.
    if (channel.path == gltf::AnimationPath::Weights) {
        keys.targetNames = TargetNames(file, *channel.nodeIndex, input->Count(), output->Count());
    }
    // Counts are in accessor elements: 5 rotation keys need 5 * 4 / 4 = 5 elements, and 5 weight
    // keys with 3 targets need 5 * 3 / 1 = 15. A CUBICSPLINE translation or rotation stores three
    // elements per key and is therefore refused, as is a weights channel without targets.
    if (output->Count() != input->Count() * keys.ValueWidth() / components || keys.ValueWidth() == 0) {
        return std::nullopt;
    }

    keys.times.resize(input->Count());
    for (std::size_t i = 0; i < keys.times.size(); ++i) {
        input->Read(i, &keys.times[i]);
    }
    if (!TimesIncrease(keys.times)) {
        return std::nullopt;
    }
    keys.values.resize(output->Count() * components);
    // Elements lie back to back, so the values of key k start at k * ValueWidth().
    for (std::size_t i = 0; i < output->Count(); ++i) {
        output->Read(i, &keys.values[i * components]);
    }
    return keys;
}

}  // namespace

std::size_t ChannelKeys::ValueWidth() const {
    return path == gltf::AnimationPath::Weights ? targetNames.size() : Components(path);
}

AnimationKeys ReadAnimationKeys(const Serialization::LoadedGLTF& file, const gltf::Animation& animation) {
    AnimationKeys keys;
    keys.name = animation.name;
    for (const gltf::AnimationChannel& channel : animation.channels) {
        if (std::optional<ChannelKeys> read = ReadChannel(file, animation, channel)) {
            keys.channels.push_back(std::move(*read));
        } else {
            ++keys.unreadableChannels;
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
