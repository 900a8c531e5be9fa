// The whole pipeline in memory on a fuzzed animation file against a fixed skeleton; the level and
// the additive flag come from the input's first two bytes.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "fixed_assets.h"
#include "fuzz_checks.h"
#include "pipeline_in_memory.h"
#include "serialization/import/gltf_import.h"

namespace {

using Serialization::GLTFImport;

const Animation::SkeletonData& Skeleton() {
    static const std::unique_ptr<Animation::SkeletonData> skeleton = [] {
        const auto file = GLTFImport::LoadGLTFFromMemory(fuzz::FixedSkeletonFile());
        fuzz::Require(file != nullptr);
        auto built = GLTFImport::CreateSkeleton(*file);
        fuzz::Require(built->skeleton != nullptr);
        return built;
    }();
    return *skeleton;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Skeleton();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::SplitPipelineInput(data, size);
    if (!input) {
        return 0;
    }
    const auto clip = GLTFImport::LoadGLTFFromMemory(input->file);
    if (clip) {
        fuzz::OptimizeInMemory(Skeleton(), *clip, input->makeAdditive, input->level);
    }
    return 0;
}
