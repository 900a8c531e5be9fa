/*
 * Checks a clip from the outside in: the clip's own limits first, then each track, whose two key
 * lists go through one shared time check. The first failure ends the search.
 */
#include "keyframe/raw_animation.h"

#include <cstddef>

namespace Keyframe {
namespace {

// Comparisons are written so that a NaN time or duration fails them.
template <typename Key>
bool KeyTimesValid(const std::vector<Key>& keys, float duration) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const float time = keys[i].time;
        if (!(time >= 0.0f && time <= duration)) {
            return false;
        }
        // Equal times fail too, since the segment between them would have no span to divide by: 0,
        // 0.5, 0.5 is refused at i = 2.
        if (i > 0 && !(time > keys[i - 1].time)) {
            return false;
        }
    }
    // An empty list passes.
    return true;
}

}  // namespace

bool RawAnimation::Validate() const {
    if (!(duration > 0.0f) || tracks.size() > static_cast<std::size_t>(kMaxTracks)) {
        return false;
    }
    for (const JointTrack& track : tracks) {
        if (!JointTrackValid(track, duration)) {
            return false;
        }
    }
    return true;
}

bool JointTrackValid(const JointTrack& track, float duration) {
    return KeyTimesValid(track.translations, duration) && KeyTimesValid(track.rotations, duration);
}

}  // namespace Keyframe
