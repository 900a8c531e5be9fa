/*
 * Splits a fuzz input into options and file, and runs a loaded clip through conversion, optional
 * additive deltas, key reduction and export without touching the disk. A stage may refuse its
 * input, which ends the run quietly. Once the export reports success, its bytes must parse again
 * and match the skeleton, and a mismatch aborts.
 */
#include "pipeline_in_memory.h"

#include <limits>
#include <memory>
#include <span>
#include <string>

#include "fuzz_checks.h"
#include "gltf/parser.h"
#include "serialization/export/gltf_export.h"
#include "serialization/export/morph_weight_channel.h"
#include "serialization/import/gltf_import.h"

namespace fuzz {

std::optional<PipelineInput> SplitPipelineInput(const std::uint8_t* data, std::size_t size) {
    // Two bytes are enough and give an empty file. For example, 01 FF means additive at level 255.
    if (size < 2) {
        return std::nullopt;
    }
    PipelineInput input;
    input.makeAdditive = (data[0] & 1u) != 0;
    input.level = data[1];
    input.file = ToBytes(data + 2, size - 2);
    return input;
}

void OptimizeInMemory(const Animation::SkeletonData& skeleton, Serialization::LoadedGLTF& clip, bool makeAdditive,
                      Animation::OptimizationLevel level) {
    if (clip.asset.animations.empty()) {
        return;
    }
    const std::unique_ptr<Animation::ClipData> raw =
        Serialization::GLTFImport::CreateRawAnimation(clip, clip.asset.animations.front(), *skeleton.skeleton);
    if (raw == nullptr) {
        return;  // refused: its channels repeat more keys than the file holds
    }
    Require(raw->rawAnimation != nullptr);
    if (makeAdditive && !Animation::MakeAdditive(*raw, skeleton)) {
        return;
    }
    // Minus infinity, earlier than any key time, stands for a clip without a morph channel.
    const float morphEnd = Serialization::MorphChannelEnd(*raw).value_or(-std::numeric_limits<float>::infinity());
    if (Animation::ReduceKeyframes(*raw, *skeleton.skeleton, level, morphEnd) == Animation::ReductionResult::Refused) {
        return;
    }
    const Serialization::ExportResult exported = Serialization::GLTFExport::CreateOptimizedAsset(*raw, *skeleton.skeleton);
    if (exported.error != Serialization::ExportError::None) {
        return;
    }
    const std::vector<std::byte>& output = exported.bytes;

    const Gltf::ParseResult written = Gltf::Parse(output);
    Require(written.error == Gltf::ParseError::None);
    const std::span<const std::string> joints = skeleton.skeleton->JointNames();
    Require(written.asset.animations.size() == 1);
    // Joint nodes come first, in the skeleton's order, and at most one other node may follow them.
    Require(written.asset.nodes.size() == joints.size() || written.asset.nodes.size() == joints.size() + 1);
    for (std::size_t joint = 0; joint < joints.size(); ++joint) {
        Require(written.asset.nodes[joint].name == joints[joint]);
    }
    // Reads the exported data back through the same sweep that is applied to fuzzed documents.
    ReadEveryAccessor(written.asset);
}

}  // namespace fuzz
