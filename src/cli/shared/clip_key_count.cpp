#include "cli/shared/clip_key_count.h"

#include "cli/shared/text_format.h"
#include "serialization/import/gltf_import.h"

namespace Cli {
namespace {

bool IsFiller(const ChannelKeys& channel) {
    return channel.times.size() == 1 && channel.times.front() == Serialization::GLTFImport::kRestKeyTime;
}

}  // namespace

ClipKeyCount CountClipKeys(const AnimationKeys& keys) {
    ClipKeyCount count;
    for (const ChannelKeys& channel : keys.channels) {
        const std::size_t times = channel.times.size();
        switch (channel.path) {
            case Gltf::AnimationPath::Translation: (IsFiller(channel) ? count.filler : count.translation) += times; break;
            case Gltf::AnimationPath::Rotation: (IsFiller(channel) ? count.filler : count.rotation) += times; break;
            case Gltf::AnimationPath::Weights: count.weights += times; break;
            case Gltf::AnimationPath::Scale: break;
        }
    }
    return count;
}

std::optional<ClipKeyCount> CountFileKeys(Serialization::LoadedGLTF& file, std::size_t animation) {
    if (animation >= file.asset.animations.size()) {
        return std::nullopt;
    }
    Budget::ResourceBudget& budget = file.budget;
    const std::optional<AnimationKeys> keys = ReadAnimationKeys(file, file.asset.animations[animation], budget);
    if (!keys) {
        return std::nullopt;
    }
    const ClipKeyCount count = CountClipKeys(*keys);
    budget.Release(keys->chargedBytes);
    return count;
}

std::optional<ClipKeyCount> CountGlbKeys(std::span<const std::byte> glb) {
    const std::unique_ptr<Serialization::LoadedGLTF> file =
        Serialization::GLTFImport::LoadGLTFFromMemory(std::vector<std::byte>(glb.begin(), glb.end()));
    return file ? CountFileKeys(*file) : std::nullopt;
}

std::string KeyCountText(const ClipKeyCount& count) {
    std::string text = CountText(count.Keys(), "key");
    if (count.filler > 0) {
        text += " + " + CountText(count.filler, "filler key");
    }
    return text;
}

}  // namespace Cli
