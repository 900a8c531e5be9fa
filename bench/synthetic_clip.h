#pragma once
// Synthetic input files for the benchmark: a clip GLB with a translation and a rotation channel per
// joint at 30 keys per second (and, when asked, a face mesh whose weights channel moves morph
// targets), and the skeleton GLB with the same joint names.

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

inline constexpr float kKeysPerSecond = 30.0f;

struct ClipShape {
    std::size_t joints = 0;
    std::size_t keys = 0;          // per channel, at kKeysPerSecond
    std::size_t morphTargets = 0;  // moving targets on the face mesh; 0: no face mesh

    // Keyframes of the input: a translation and a rotation key per joint and key, and one weight per
    // morph target and key.
    std::size_t InputKeys() const { return joints * keys * 2 + morphTargets * keys; }
    // For benchmark names: "60j_300k", "1024j_3000k_52m".
    std::string Label() const;
};

std::string JointName(std::size_t joint);

// One buffer: the key times, shared by every sampler, then per joint its translations and
// rotations, then the weight table and the face mesh's positions.
std::vector<std::byte> MakeClipGlb(const ClipShape& shape);
// One node per joint, carrying the joint's rest transform; no buffer.
std::vector<std::byte> MakeSkeletonGlb(const ClipShape& shape);

}  // namespace bench
