#pragma once
// glTF export: the optimised output asset as GLB bytes.

#include <cstddef>
#include <vector>

#include "animation/containers.h"
#include "keyframe/skeleton.h"

namespace Serialization {

class GLTFExport {
public:
    // The generator name written into the output's "asset" object.
    static constexpr const char* kGenerator = "Clipwright";

    // Reduces the clip at `level`, then builds and serialises the output asset. Empty when the
    // reduction refuses the clip, when the clip's track count differs from the skeleton's joint count,
    // or when the GLB writer fails. Changes the clip: the reduction may replace its joint tracks, and
    // the ratios of the morph keyframes written as key times become seconds.
    [[nodiscard]] static std::vector<std::byte> CreateOptimizedAsset(Animation::RawOzzAnimation* clip,
                                                       const keyframe::Skeleton* skeleton, unsigned char level);
};

}  // namespace Serialization
