#pragma once
// Fresh copies of a clip for stages that change the clip they are given, and the bytes a clip's keys
// take in memory.

#include <cstddef>
#include <memory>

#include "animation/containers.h"

namespace bench {

std::unique_ptr<Animation::ClipData> CopyClip(const Animation::ClipData& clip);

// Joint keys and morph keyframes, at their in-memory sizes.
std::size_t ClipKeyBytes(const Animation::ClipData& clip);

}  // namespace bench
