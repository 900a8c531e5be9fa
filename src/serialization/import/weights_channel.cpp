#include "serialization/import/weights_channel.h"

#include <string>
#include <utility>

#include "animation/morph_target_names.h"
#include "serialization/import/sampler_accessors.h"

namespace Serialization {
namespace {

std::vector<AcceptedTarget> AcceptTargets(const std::vector<std::string>& targetNames,
                                          const Animation::MorphTracks* filled) {
    const Animation::MorphTargetNameTable& table = Animation::MorphTargetNames();
    std::vector<AcceptedTarget> accepted;
    for (std::size_t j = 0; j < targetNames.size(); ++j) {
        const auto slot = table.index.find(targetNames[j]);
        if (slot == table.index.end() || slot->second >= Animation::kMorphTrackCount) {
            continue;
        }
        if (filled != nullptr && !filled->tracks[slot->second].keyframes.empty()) {
            continue;
        }
        accepted.push_back({j, slot->second});
    }
    return accepted;
}

}  // namespace

std::optional<WeightsTargets> SelectWeightsTargets(const LoadedGLTF& source, const gltf::Animation& animation,
                                                   const gltf::AnimationChannel& channel,
                                                   const Animation::MorphTracks* filled) {
    const gltf::Asset& asset = source.asset;
    if (!channel.nodeIndex || *channel.nodeIndex >= asset.nodes.size()) {
        return std::nullopt;
    }
    const gltf::Node& node = asset.nodes[*channel.nodeIndex];
    if (!node.meshIndex) {
        return std::nullopt;
    }
    const auto names = source.meshTargetNames.find(*node.meshIndex);
    if (names == source.meshTargetNames.end()) {
        return std::nullopt;
    }
    WeightsTargets targets;
    targets.targetCount = names->second.size();
    targets.accepted = AcceptTargets(names->second, filled);
    if (targets.accepted.empty() || channel.samplerIndex >= animation.samplers.size()) {
        return std::nullopt;
    }
    targets.sampler = &animation.samplers[channel.samplerIndex];
    return targets;
}

std::optional<WeightsChannel> OpenWeightsChannel(const LoadedGLTF& source, const gltf::Animation& animation,
                                                 const gltf::AnimationChannel& channel,
                                                 const Animation::MorphTracks* filled, AccessorReaderCache& readers) {
    std::optional<WeightsTargets> targets = SelectWeightsTargets(source, animation, channel, filled);
    if (!targets) {
        return std::nullopt;
    }
    const gltf::Asset& asset = source.asset;
    const gltf::AnimationSampler& sampler = *targets->sampler;
    WeightsChannel opened;
    opened.targetCount = targets->targetCount;
    opened.accepted = std::move(targets->accepted);
    opened.times = ChannelReader(asset, readers, sampler.inputAccessor, 1);
    opened.weights = ChannelReader(asset, readers, sampler.outputAccessor, 1);
    if (opened.times == nullptr || opened.weights == nullptr ||
        opened.weights->Count() / opened.targetCount != opened.times->Count()) {
        return std::nullopt;
    }
    // The last key time comes from the input's "max", read only when it holds floating-point numbers.
    const gltf::Accessor& input = asset.accessors[sampler.inputAccessor];
    if (!gltf::IsFloatingPoint(input.componentType) || !input.max || input.max->empty()) {
        return std::nullopt;
    }
    opened.lastKeyTime = static_cast<float>(input.max->front());
    return opened;
}

}  // namespace Serialization
