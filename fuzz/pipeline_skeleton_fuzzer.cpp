// The whole pipeline in memory on a fuzzed skeleton file against a fixed clip; the level and the
// additive flag come from the input's first two bytes.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "fixed_assets.h"
#include "fuzz_checks.h"
#include "pipeline_in_memory.h"
#include "serialization/import/gltf_import.h"

namespace {

using Serialization::GLTFImport;

Serialization::LoadedGLTF& Clip() {
    static const std::unique_ptr<Serialization::LoadedGLTF> clip = [] {
        auto file = GLTFImport::LoadGLTFFromMemory(fuzz::FixedClipFile());
        fuzz::Require(file != nullptr && !file->asset.animations.empty());
        return file;
    }();
    return *clip;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Clip();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::SplitPipelineInput(data, size);
    if (!input) {
        return 0;
    }
    std::unique_ptr<Animation::SkeletonData> skeleton;
    {
        const auto file = GLTFImport::LoadGLTFFromMemory(input->file);
        if (!file) {
            return 0;
        }
        skeleton = GLTFImport::CreateSkeleton(*file);
    }
    if (skeleton->skeleton) {
        fuzz::OptimizeInMemory(*skeleton, Clip(), input->makeAdditive, input->level);
    }
    return 0;
}
