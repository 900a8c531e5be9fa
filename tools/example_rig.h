#pragma once
// The example character: a 30-joint humanoid, a three-second wave with a nod, and a face that talks,
// blinks and smiles. Everything is a pure function of time, so the generated files never change.

#include <array>
#include <span>
#include <string_view>

#include "keyframe/math.h"

namespace example {

inline constexpr float kDurationSeconds = 3.0f;
inline constexpr int kKeysPerSecond = 30;
inline constexpr int kKeyCount = static_cast<int>(kDurationSeconds) * kKeysPerSecond + 1;

struct JointSpec {
    std::string_view name;
    Keyframe::Float3 rest;  // rest translation in metres; every rest rotation is the identity
};

std::span<const JointSpec> Joints();

// The joint's pose at `time`. Only the hips move in translation; every other joint holds its rest
// translation, and legs, toes, eyes and thumbs hold their rotation: constant tracks a reduction removes.
Keyframe::Float3 JointTranslation(std::size_t joint, float time);
Keyframe::Quaternion JointRotation(std::size_t joint, float time);

// Facial targets named as in the face vocabulary; some never move, one is held at a constant weight.
std::span<const std::string_view> FaceTargets();
float FaceWeight(std::size_t target, float time);

}  // namespace example
