/*
 * Holds the example rig's joint and face target tables and computes its pose at a given time from
 * sine waves, blinks and a ramp. No state is kept between calls, so times may be asked for in any
 * order. Joints and targets are addressed by table index; JointRotation then chooses the motion by
 * joint name, while FaceWeight chooses by the index itself and also drives the jaw's rotation.
 */
#include "example_rig.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace example {
namespace {

// Translations are relative to the parent, and the Right entries mirror the Left ones in x. The
// hips must stay first, because the face model uses joint 0 as its scene root.
constexpr std::array<JointSpec, 30> kJoints{{
    {"Hips", {0.0f, 0.95f, 0.0f}},
    {"Spine", {0.0f, 0.10f, 0.0f}},
    {"Spine1", {0.0f, 0.12f, 0.0f}},
    {"Spine2", {0.0f, 0.12f, 0.0f}},
    {"Neck", {0.0f, 0.15f, 0.0f}},
    {"Head", {0.0f, 0.10f, 0.0f}},
    {"HeadTop_End", {0.0f, 0.18f, 0.0f}},
    {"Jaw", {0.0f, -0.02f, 0.05f}},
    {"LeftEye", {0.03f, 0.06f, 0.08f}},
    {"RightEye", {-0.03f, 0.06f, 0.08f}},
    {"LeftShoulder", {0.06f, 0.12f, 0.0f}},
    {"LeftArm", {0.12f, 0.0f, 0.0f}},
    {"LeftForeArm", {0.27f, 0.0f, 0.0f}},
    {"LeftHand", {0.25f, 0.0f, 0.0f}},
    {"LeftHandThumb1", {0.03f, -0.01f, 0.03f}},
    {"LeftHandIndex1", {0.09f, 0.0f, 0.01f}},
    {"RightShoulder", {-0.06f, 0.12f, 0.0f}},
    {"RightArm", {-0.12f, 0.0f, 0.0f}},
    {"RightForeArm", {-0.27f, 0.0f, 0.0f}},
    {"RightHand", {-0.25f, 0.0f, 0.0f}},
    {"RightHandThumb1", {-0.03f, -0.01f, 0.03f}},
    {"RightHandIndex1", {-0.09f, 0.0f, 0.01f}},
    {"LeftUpLeg", {0.09f, -0.05f, 0.0f}},
    {"LeftLeg", {0.0f, -0.42f, 0.0f}},
    {"LeftFoot", {0.0f, -0.40f, 0.0f}},
    {"LeftToeBase", {0.0f, -0.07f, 0.13f}},
    {"RightUpLeg", {-0.09f, -0.05f, 0.0f}},
    {"RightLeg", {0.0f, -0.42f, 0.0f}},
    {"RightFoot", {0.0f, -0.40f, 0.0f}},
    {"RightToeBase", {0.0f, -0.07f, 0.13f}},
}};

// FaceWeight switches on positions in this list, so reordering it means changing the cases there.
constexpr std::array<std::string_view, 10> kFaceTargets{
    "jawOpen", "eyeClosedL", "eyeClosedR", "lipCornerPullL", "lipCornerPullR",
    "innerBrowRaiseL", "innerBrowRaiseR", "browLowererL", "cheekPuffL", "Hat",
};

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Rotation by `angle` radians about the axis (x, y, z), which must be of unit length.
Keyframe::Quaternion AxisAngle(float x, float y, float z, float angle) {
    const float s = std::sin(angle * 0.5f);
    return {x * s, y * s, z * s, std::cos(angle * 0.5f)};
}

// Angles are in radians. Quaternion products do not commute, so the order yaw, pitch, roll is part
// of the pose.
Keyframe::Quaternion Euler(float pitch, float yaw, float roll) {
    return Keyframe::Multiply(Keyframe::Multiply(AxisAngle(0, 1, 0, yaw), AxisAngle(1, 0, 0, pitch)),
                              AxisAngle(0, 0, 1, roll));
}

// The phase is a fraction of a turn: 0.25 starts at the peak. Every period used below divides the
// 3 s duration, so these waves end where they began.
float Wave(float time, float period, float phase = 0.0f) { return std::sin(kTwoPi * (time / period + phase)); }

// A blink: the lid closes and opens over 0.2 s around `at`.
float Blink(float time, float at) { return std::max(0.0f, 1.0f - std::abs(time - at) / 0.1f); }

}  // namespace

std::span<const JointSpec> Joints() { return kJoints; }

Keyframe::Float3 JointTranslation(std::size_t joint, float time) {
    Keyframe::Float3 translation = kJoints[joint].rest;
    if (kJoints[joint].name == "Hips") {
        translation.x += 0.01f * Wave(time, 3.0f);
        translation.y += 0.02f * Wave(time, 1.5f);
    }
    return translation;
}

Keyframe::Quaternion JointRotation(std::size_t joint, float time) {
    const std::string_view name = kJoints[joint].name;
    if (name == "Hips") {
        return Euler(0.0f, 0.08f * Wave(time, 3.0f), 0.03f * Wave(time, 1.5f));
    }
    // Spine, Spine1 and Spine2 all match and are chained, so their bends add up to 0.12 rad at the
    // peak.
    if (name.starts_with("Spine")) {
        return Euler(0.04f * Wave(time, 1.5f, 0.1f), 0.0f, 0.0f);
    }
    if (name == "Neck") {
        return Euler(0.05f * Wave(time, 1.5f, 0.2f), 0.1f * Wave(time, 3.0f), 0.0f);
    }
    if (name == "Head") {
        return Euler(0.2f * Wave(time, 1.0f), 0.15f * Wave(time, 3.0f, 0.25f), 0.0f);
    }
    if (name == "Jaw") {
        // Target 0 is jawOpen, which peaks at 0.6, so the jaw turns by up to 0.18 rad.
        return Euler(0.3f * FaceWeight(0, time), 0.0f, 0.0f);
    }
    if (name == "RightArm") {
        return Euler(0.0f, 0.2f, -1.2f + 0.05f * Wave(time, 0.75f));
    }
    if (name == "RightForeArm") {
        return Euler(0.0f, 0.0f, -0.4f + 0.5f * Wave(time, 0.75f));
    }
    if (name == "RightHand") {
        return Euler(0.2f * Wave(time, 0.75f, 0.3f), 0.0f, 0.0f);
    }
    if (name == "LeftArm") {
        return Euler(0.1f * Wave(time, 1.5f), 0.0f, 1.2f);
    }
    if (name == "LeftForeArm") {
        return Euler(0.0f, -0.3f, 0.0f);
    }
    return {};
}

std::span<const std::string_view> FaceTargets() { return kFaceTargets; }

float FaceWeight(std::size_t target, float time) {
    switch (target) {
        case 0: return 0.6f * std::max(0.0f, Wave(time, 0.5f));
        case 1:
        case 2: return std::max(Blink(time, 1.0f), Blink(time, 2.4f));
        case 3:
        // Rises steadily to 0.8 at the clip's end, passing 0.4 at 1.5 s. Nothing clamps it for
        // later times.
        case 4: return 0.8f * time / kDurationSeconds;
        case 5:
        case 6: return 0.3f + 0.2f * Wave(time, 1.5f);
        case 9: return 1.0f;
        // Covers targets 7 and 8, which never move, and any index past the list.
        default: return 0.0f;
    }
}

}  // namespace example
