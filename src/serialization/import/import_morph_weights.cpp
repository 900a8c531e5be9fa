#include <algorithm>
#include <optional>

#include "animation/morph_target_names.h"
#include "gltf/accessor_reader.h"
#include "serialization/import/gltf_import.h"

namespace Serialization {
namespace {

struct AcceptedTarget {
    std::size_t column;  // position in the mesh's target list
    std::size_t track;   // morph track (name-table slot)
};

// The first channel that fills a track keeps it; a name the table does not know has no track.
std::vector<AcceptedTarget> AcceptTargets(const std::vector<std::string>& targetNames,
                                          const Animation::RawOzzAnimation& clip) {
    const Animation::MorphTargetNameTable& table = Animation::MorphTargetNames();
    std::vector<AcceptedTarget> accepted;
    for (std::size_t j = 0; j < targetNames.size(); ++j) {
        const auto slot = table.index.find(targetNames[j]);
        if (slot == table.index.end() || slot->second >= Animation::kMorphTrackCount) {
            continue;
        }
        if (clip.morphTracks && !clip.morphTracks->tracks[slot->second].keyframes.empty()) {
            continue;
        }
        accepted.push_back({j, slot->second});
    }
    return accepted;
}

float Ratio(float time, float lastKeyTime) {
    if (time == 0.0f) {
        return 0.0f;
    }
    return std::clamp(time / lastKeyTime, 0.0f, 1.0f);
}

}  // namespace

void GLTFImport::ImportMorphWeights(const LoadedGLTF& source, const gltf::Animation& animation,
                                    const gltf::AnimationChannel& channel, Animation::RawOzzAnimation& clip) {
    const gltf::Asset& asset = source.asset;
    if (!channel.nodeIndex || *channel.nodeIndex >= asset.nodes.size()) {
        return;
    }
    const gltf::Node& node = asset.nodes[*channel.nodeIndex];
    if (!node.meshIndex) {
        return;
    }
    const auto names = source.meshTargetNames.find(*node.meshIndex);
    if (names == source.meshTargetNames.end()) {
        return;
    }
    const std::vector<AcceptedTarget> accepted = AcceptTargets(names->second, clip);
    if (accepted.empty()) {
        return;
    }
    if (channel.samplerIndex >= animation.samplers.size()) {
        return;
    }
    const gltf::AnimationSampler& sampler = animation.samplers[channel.samplerIndex];
    if (sampler.inputAccessor >= asset.accessors.size() || sampler.outputAccessor >= asset.accessors.size()) {
        return;
    }
    const std::size_t targetCount = names->second.size();
    const std::optional<gltf::AccessorReader> times = gltf::AccessorReader::Create(asset, sampler.inputAccessor, 1);
    const std::optional<gltf::AccessorReader> weights = gltf::AccessorReader::Create(asset, sampler.outputAccessor, 1);
    if (!times || !weights || weights->Count() / targetCount != times->Count()) {
        return;
    }
    // The last key time comes from the input's "max", read only when it holds floating-point numbers.
    const gltf::Accessor& input = asset.accessors[sampler.inputAccessor];
    if (!gltf::IsFloatingPoint(input.componentType) || !input.max || input.max->empty()) {
        return;
    }
    const float lastKeyTime = static_cast<float>(input.max->front());

    if (!clip.morphTracks) {
        clip.morphTracks = std::make_unique<Animation::MorphTracks>();
        clip.morphTracks->duration = lastKeyTime;
    }
    Animation::MorphTracks& morph = *clip.morphTracks;
    const std::size_t keyCount = times->Count();
    for (const AcceptedTarget& target : accepted) {
        morph.tracks[target.track].keyframes.reserve(morph.tracks[target.track].keyframes.size() + keyCount);
    }
    for (std::size_t i = 0; i < keyCount; ++i) {
        float time = 0.0f;
        times->Read(i, &time);
        const float ratio = Ratio(time, lastKeyTime);
        for (const AcceptedTarget& target : accepted) {
            float value = 0.0f;
            weights->Read(i * targetCount + target.column, &value);
            morph.tracks[target.track].keyframes.push_back({keyframe::RawTrackInterpolation::kLinear, ratio, value});
        }
    }
    // A target whose weights are all exactly 0 did not move; it is refilled with the single zero key.
    for (const AcceptedTarget& target : accepted) {
        std::vector<keyframe::RawFloatKeyframe>& keyframes = morph.tracks[target.track].keyframes;
        if (std::all_of(keyframes.begin(), keyframes.end(), [](const auto& key) { return key.value == 0.0f; })) {
            keyframes.clear();
        }
    }
}

}  // namespace Serialization
