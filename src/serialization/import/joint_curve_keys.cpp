/*
 * Bridges a translation or rotation channel and a joint track: one function describes the channel
 * as a SamplerCurve, the other lets ForEachLinearKey walk that curve and appends each key it
 * gives.
 */
#include "serialization/import/joint_curve_keys.h"

#include <array>
#include <cstddef>

namespace Serialization {
namespace {

constexpr std::array<std::size_t, 4> kColumns{0, 1, 2, 3};

}  // namespace

SamplerCurve JointCurve(const Gltf::AccessorReader& times, const Gltf::AccessorReader& values,
                        Gltf::AnimationPath path, Gltf::AnimationInterpolation interpolation, double tolerance) {
    const bool rotation = path == Gltf::AnimationPath::Rotation;
    const std::size_t width = rotation ? 4 : 3;
    // The curve holds the readers' addresses, not copies, so both readers must outlive it; its
    // columns view the static array above.
    return {&times,
            &values,
            1,
            width,
            interpolation,
            rotation ? SplineKind::Rotation : SplineKind::Vector,
            std::span<const std::size_t>(kColumns).first(width),
            tolerance};
}

void AppendJointCurveKeys(const SamplerCurve& curve, Gltf::AnimationPath path, Keyframe::JointTrack& track,
                          float& duration) {
    ForEachLinearKey(curve, [&](LinearKeyKind, float time, std::span<const float> value) {
        // Only ever raised, so one duration passed for several channels ends at the latest key
        // time.
        if (time > duration) {
            duration = time;
        }
        if (path == Gltf::AnimationPath::Rotation) {
            // Reads four floats, so `path` must be the one the curve was built with: a translation
            // row has three.
            track.rotations.push_back({time, {value[0], value[1], value[2], value[3]}});
        } else {
            track.translations.push_back({time, {value[0], value[1], value[2]}});
        }
    });
}

}  // namespace Serialization
