/*
 * Deep-copies a clip and adds up the memory its keys take, so that a stage which edits a clip can
 * start from the same input on every iteration.
 */
#include "clip_copies.h"

namespace bench {

std::unique_ptr<Animation::ClipData> CopyClip(const Animation::ClipData& clip) {
    auto copy = std::make_unique<Animation::ClipData>();
    copy->rawAnimation = std::make_unique<Keyframe::RawAnimation>(*clip.rawAnimation);
    if (clip.morphTracks) {
        copy->morphTracks = std::make_unique<Animation::MorphTracks>();
        copy->morphTracks->tracks = clip.morphTracks->tracks;
        copy->morphTracks->duration = clip.morphTracks->duration;
    }
    return copy;
}

// Counts the keys alone, without vector headers or spare capacity. The raw animation must be
// present, while absent morph tracks add nothing.
std::size_t ClipKeyBytes(const Animation::ClipData& clip) {
    std::size_t bytes = 0;
    for (const Keyframe::JointTrack& track : clip.rawAnimation->tracks) {
        bytes += track.translations.size() * sizeof(Keyframe::TranslationKey);
        bytes += track.rotations.size() * sizeof(Keyframe::RotationKey);
    }
    if (clip.morphTracks) {
        for (const Keyframe::RawFloatTrack& track : clip.morphTracks->tracks) {
            bytes += track.keyframes.size() * sizeof(Keyframe::RawFloatKeyframe);
        }
    }
    return bytes;
}

}  // namespace bench
