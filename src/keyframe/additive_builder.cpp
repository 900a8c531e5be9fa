/*
 * Rewrites each joint's keys relative to that joint's reference transform, matching tracks to
 * transforms by index and keeping key times.
 */
#include "keyframe/additive_builder.h"

#include <cstddef>
#include <utility>

namespace Keyframe {

bool AdditiveAnimationBuilder::operator()(const RawAnimation& input, std::span<const Transform> reference,
                                          RawAnimation* output) const {
    // Reference transforms beyond the track count are ignored.
    if (output == nullptr || !input.Validate() || input.tracks.size() > reference.size()) {
        return false;
    }

    // Built aside so that output may alias input and is only replaced on success.
    RawAnimation additive;
    additive.duration = input.duration;
    additive.tracks.resize(input.tracks.size());
    for (std::size_t i = 0; i < input.tracks.size(); ++i) {
        const JointTrack& source = input.tracks[i];
        const Transform& pose = reference[i];
        // The conjugate is the inverse only for a unit-length rotation.
        const Quaternion inversePoseRotation = Conjugate(pose.rotation);
        JointTrack& target = additive.tracks[i];

        target.translations.reserve(source.translations.size());
        for (const TranslationKey& key : source.translations) {
            target.translations.push_back({key.time, Subtract(key.value, pose.translation)});
        }
        target.rotations.reserve(source.rotations.size());
        for (const RotationKey& key : source.rotations) {
            // The inverse goes on the left, so reference × delta gives the key's rotation back;
            // swapping the factors would give a different delta.
            target.rotations.push_back({key.time, Multiply(inversePoseRotation, key.value)});
        }
    }

    // The reference values were not checked on entry; they are covered only here, through the keys
    // computed from them.
    if (!additive.Validate()) {
        return false;
    }
    *output = std::move(additive);
    return true;
}

}  // namespace Keyframe
