/*
 * Guesses from first keys alone whether a clip holds deltas. Each translation or rotation channel
 * votes only if its joint rests clearly away from identity, since elsewhere a pose and a delta
 * look alike.
 */
#include "cli/compare/compare_additive_hint.h"

#include <cmath>

#include "cli/shared/clip_evaluation.h"

namespace Cli {
namespace {

// Metres and chords: a delta this close to identity is one; a rest transform this far is not.
constexpr double kIdentityDelta = 1.0e-4;
constexpr double kAwayFromIdentity = 1.0e-2;

double FromIdentity(Gltf::AnimationPath path, const float* value) {
    if (path == Gltf::AnimationPath::Rotation) {
        return RotationChord({value[0], value[1], value[2], value[3]}, {0.0, 0.0, 0.0, 1.0});
    }
    return std::sqrt(static_cast<double>(value[0]) * value[0] + static_cast<double>(value[1]) * value[1] +
                     static_cast<double>(value[2]) * value[2]);
}

}  // namespace

bool LooksAdditive(const AnimationKeys& optimised, const RestPose& originalRest) {
    std::size_t awayAtRest = 0;
    std::size_t startAtIdentity = 0;
    for (const ChannelKeys& channel : optimised.channels) {
        if (channel.path != Gltf::AnimationPath::Translation && channel.path != Gltf::AnimationPath::Rotation) {
            continue;
        }
        const RestTransform* rest = originalRest.Find(channel.node);
        if (rest == nullptr) {
            continue;
        }
        const float* restValue =
            channel.path == Gltf::AnimationPath::Rotation ? rest->rotation.data() : rest->translation.data();
        // Written as a negated greater-than so that a NaN distance is skipped too. A joint resting
        // 0.005 from the origin is also left out.
        if (!(FromIdentity(channel.path, restValue) > kAwayFromIdentity)) {
            continue;
        }
        ++awayAtRest;
        startAtIdentity += FromIdentity(channel.path, &channel.values[channel.ValueOffset(0)]) < kIdentityDelta ? 1 : 0;
    }
    // Doubling avoids the rounding of an integer half: of 3 voting curves, 2 suffice (4 >= 3) but
    // 1 does not. With none voting the answer is false.
    return awayAtRest > 0 && 2 * startAtIdentity >= awayAtRest;
}

}  // namespace Cli
