#pragma once
// The stages of one optimisation as OptimizeAnimation runs them, on files held in memory, for the
// pipeline fuzz targets. Nothing is written.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "animation/clip_processing.h"
#include "animation/containers.h"
#include "serialization/import/loaded_gltf.h"

namespace fuzz {

// A pipeline input: byte 0 carries the additive flag in bit 0, byte 1 the level, the file follows.
struct PipelineInput {
    bool makeAdditive = false;
    Animation::OptimizationLevel level = 0;
    std::vector<std::byte> file;
};

// Empty for inputs shorter than the two option bytes.
std::optional<PipelineInput> SplitPipelineInput(const std::uint8_t* data, std::size_t size);

// Converts the clip's first animation against the skeleton, makes it additive when asked, reduces and
// exports it. An output, when there is one, must read back with our own reader as one node per joint
// (then the morph holder) and one animation.
void OptimizeInMemory(const Animation::SkeletonData& skeleton, Serialization::LoadedGLTF& clip, bool makeAdditive,
                      Animation::OptimizationLevel level);

}  // namespace fuzz
