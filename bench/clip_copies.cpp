#include "clip_copies.h"

namespace bench {

std::unique_ptr<Animation::RawOzzAnimation> CopyClip(const Animation::RawOzzAnimation& clip) {
    auto copy = std::make_unique<Animation::RawOzzAnimation>();
    copy->rawAnimation = std::make_unique<keyframe::RawAnimation>(*clip.rawAnimation);
    if (clip.morphTracks) {
        copy->morphTracks = std::make_unique<Animation::MorphTracks>();
        copy->morphTracks->tracks = clip.morphTracks->tracks;
        copy->morphTracks->duration = clip.morphTracks->duration;
    }
    return copy;
}

std::size_t ClipKeyBytes(const Animation::RawOzzAnimation& clip) {
    std::size_t bytes = 0;
    for (const keyframe::JointTrack& track : clip.rawAnimation->tracks) {
        bytes += track.translations.size() * sizeof(keyframe::TranslationKey);
        bytes += track.rotations.size() * sizeof(keyframe::RotationKey);
    }
    if (clip.morphTracks) {
        for (const keyframe::RawFloatTrack& track : clip.morphTracks->tracks) {
            bytes += track.keyframes.size() * sizeof(keyframe::RawFloatKeyframe);
        }
    }
    return bytes;
}

}  // namespace bench
