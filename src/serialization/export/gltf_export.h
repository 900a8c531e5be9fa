#pragma once
// glTF export: the optimised output asset as GLB bytes.

#include <cstddef>
#include <vector>

#include "animation/containers.h"
#include "keyframe/skeleton.h"

namespace Serialization {

// Why the export wrote nothing.
enum class ExportError {
    None,
    TracksUnpaired,  // the clip's track count differs from the skeleton's joint count
    WriterFailed,    // the GLB writer refused the asset (too large, non-finite numbers)
};

struct [[nodiscard]] ExportResult {
    ExportError error = ExportError::None;
    std::vector<std::byte> bytes;  // the GLB; empty on an error
};

class GLTFExport {
public:
    // The generator name written into the output's "asset" object.
    static constexpr const char* kGenerator = "Clipwright";

    // Builds and serialises the output asset of a clip already reduced (or left as imported). Changes
    // the clip: the ratios of the morph keyframes written as key times become seconds.
    static ExportResult CreateOptimizedAsset(Animation::ClipData& clip, const Keyframe::Skeleton& skeleton);
};

}  // namespace Serialization
