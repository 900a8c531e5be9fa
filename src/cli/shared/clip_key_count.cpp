/*
 * Counts a clip's keys by channel kind, along two routes that have to agree. CountClipKeys works
 * on channels already copied into memory, while CountFileKeys opens them in the loaded file and
 * takes the counts from there; CountGlbKeys parses bytes and then uses the second route. A change
 * to what counts as a key or as filler must be made in both.
 */
#include "cli/shared/clip_key_count.h"

#include "cli/shared/text_format.h"
#include "serialization/import/gltf_import.h"

namespace Cli {
namespace {

// The comparison is exact: a lone key at any other time is an ordinary key, and so is a channel
// with two or more.
bool IsFiller(const ChannelKeys& channel) {
    return channel.times.size() == 1 && channel.times.front() == Serialization::GLTFImport::kRestKeyTime;
}

}  // namespace

ClipKeyCount CountClipKeys(const AnimationKeys& keys) {
    ClipKeyCount count;
    for (const ChannelKeys& channel : keys.channels) {
        const std::size_t times = channel.times.size();
        switch (channel.path) {
            // The conditional picks which counter the sum goes to, so a filler key is never
            // counted twice.
            case Gltf::AnimationPath::Translation: (IsFiller(channel) ? count.filler : count.translation) += times; break;
            case Gltf::AnimationPath::Rotation: (IsFiller(channel) ? count.filler : count.rotation) += times; break;
            case Gltf::AnimationPath::Weights: count.weights += times; break;
            case Gltf::AnimationPath::Scale: break;
        }
    }
    return count;
}

std::optional<ClipKeyCount> CountFileKeys(const Serialization::LoadedGLTF& file, std::size_t animation) {
    if (animation >= file.asset.animations.size()) {
        return std::nullopt;
    }
    const Gltf::Animation& clip = file.asset.animations[animation];
    Serialization::AccessorReaderCache readers(file.asset);
    ClipKeyCount count;
    for (const Gltf::AnimationChannel& channel : clip.channels) {
        const Serialization::OpenedChannel opened = OpenClipChannel(file, clip, channel, readers);
        // Such channels are also left out of AnimationKeys, so skipping them keeps both counts
        // equal.
        if (!opened) {
            continue;
        }
        const std::size_t keys = opened.keys.keyCount;
        // A filler channel is one key at the rest key time.
        const auto isFiller = [&opened, keys] {
            // Testing the count first means a time is read only from channels with a single key.
            if (keys != 1) {
                return false;
            }
            float first = 0.0f;
            opened.keys.times->ReadRange(0, 1, &first);
            return first == Serialization::GLTFImport::kRestKeyTime;
        };
        switch (channel.path) {
            case Gltf::AnimationPath::Translation: (isFiller() ? count.filler : count.translation) += keys; break;
            case Gltf::AnimationPath::Rotation: (isFiller() ? count.filler : count.rotation) += keys; break;
            case Gltf::AnimationPath::Weights: count.weights += keys; break;
            case Gltf::AnimationPath::Scale: break;
        }
    }
    return count;
}

std::optional<ClipKeyCount> CountGlbKeys(std::span<const std::byte> glb) {
    // The loader is handed a vector of its own, so the caller's bytes are copied.
    const std::unique_ptr<Serialization::LoadedGLTF> file =
        Serialization::GLTFImport::LoadGLTFFromMemory(std::vector<std::byte>(glb.begin(), glb.end()));
    // Counts the first animation; a failed load and a file without animations both come back
    // empty.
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
