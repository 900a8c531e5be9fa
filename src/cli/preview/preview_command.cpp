/*
 * Runs the preview from request to written file. RunPreview expands the two input paths, reads the
 * rename map and refuses an output that would overwrite an input, then hands over to MakePreview.
 * That function loads the clip and the model, maps the clip's keys to joint and morph channels,
 * gathers the model's resources into one binary chunk, appends the animation to it and writes the
 * assembled GLB. Failures come back as a file and a reason, or as an exception turned into one,
 * and are printed in one place; usage errors return earlier through ReportUsageError.
 */
#include "cli/preview/preview_command.h"

#include <ostream>
#include <system_error>
#include <utility>

#include "cli/preview/preview_animation_json.h"
#include "cli/preview/preview_embedded_resources.h"
#include "cli/preview/preview_glb.h"
#include "cli/preview/preview_joint_channels.h"
#include "cli/preview/preview_model_file.h"
#include "cli/preview/preview_model_nodes.h"
#include "cli/preview/preview_output_name.h"
#include "cli/preview/preview_report.h"
#include "cli/preview/preview_weights.h"
#include "cli/shared/additive_composition.h"
#include "cli/shared/clip_channels.h"
#include "cli/shared/clip_file.h"
#include "cli/shared/clip_target_renames.h"
#include "cli/shared/exit_codes.h"
#include "cli/shared/failure_text.h"
#include "cli/shared/human_text.h"
#include "cli/shared/input_expansion.h"
#include "cli/shared/same_file.h"
#include "cli/shared/target_rename_map.h"
#include "cli/shared/text_format.h"
#include "cli/shared/usage_error.h"
#include "compressed_file/replace_with_bytes.h"

namespace Cli {
namespace {

// Extensions whose objects name animations by index.
constexpr const char* kAnimationIndexExtensions[] = {"KHR_interactivity"};

struct Failure {
    std::filesystem::path file;
    std::string reason;
};

// Lists the extensions in use whose animation indices are affected by the preview's animation
// taking index 0; a missing or non-array "extensionsUsed" gives an empty list.
std::vector<std::string> AnimationIndexExtensions(const ModelFile& model) {
    std::vector<std::string> found;
    const auto used = model.Json().FindMember("extensionsUsed");
    if (used == model.Json().MemberEnd() || !used->value.IsArray()) {
        return found;
    }
    for (const Gltf::JsonValue& name : used->value.GetArray()) {
        for (const char* extension : kAnimationIndexExtensions) {
            if (name.IsString() && name == extension) {
                found.emplace_back(extension);
            }
        }
    }
    return found;
}

// Why no channel reaches the model, with what became of the clip's channels.
std::string NothingReaches(const AnimationKeys& keys, const JointChannels& joints, const MorphWeights& weights,
                           const std::filesystem::path& model) {
    return "no channel of the clip reaches a node of " + PathText(model) +
           " (joints it lacks: " + std::to_string(joints.missingJoints.size()) +
           ", filler channels: " + std::to_string(joints.fillers) +
           ", unreadable channels: " + std::to_string(keys.unreadableChannels) +
           ", morph targets no mesh of it names: " + std::to_string(weights.clipTargets) + ")";
}

// Builds and writes the preview; returns the failure, if any, and fills `report` on success.
std::optional<Failure> MakePreview(const PreviewRequest& request, const Serialization::TargetRenames* renames,
                                   const std::filesystem::path& output, std::string& report) {
    ClipFile clip = LoadClipFile(request.clip);
    if (!clip.content) {
        return Failure{request.clip, clip.error};
    }
    if (clip.content->asset.animations.empty()) {
        return Failure{request.clip, "file holds no animation"};
    }
    // Just the clip's first animation is played. An empty result here and a failed rename end in
    // the same TooLarge message.
    std::optional<AnimationKeys> keys =
        ReadAnimationKeys(*clip.content, clip.content->asset.animations[0], clip.content->budget);
    // The clip's names are renamed before they are matched to the model's targets.
    if (!keys || (renames != nullptr && !ApplyTargetRenames(*keys, *renames, clip.content->budget))) {
        return Failure{request.clip,
                       "file could not be read (" + LoadErrorDetail(Serialization::LoadError::TooLarge) + ")"};
    }

    ModelFileResult model = ReadModelFile(request.model);
    if (!model.model) {
        return Failure{request.model, "file could not be read (" + model.error + ")"};
    }
    ModelNodesResult nodes = ReadModelNodes(model.model->Json(), model.model->Budget());
    if (!nodes.model) {
        return Failure{request.model, "file could not be read (" + nodes.error + ")"};
    }

    JointChannels joints = MapJointChannels(*keys, *nodes.model);
    if (request.additive) {
        // Additive values are rewritten in place, using the rest transform of the node the channel
        // targets, so this has to come before the keys are written to the chunk. Morph weights are
        // not composed.
        for (PreviewChannel& channel : joints.channels) {
            ComposeOntoRest(channel.path, nodes.model->nodes[channel.node].rest, channel.values);
        }
    }
    const MorphWeights weights = MapMorphWeights(*keys, *nodes.model, clip.content->budget);
    // One reachable joint or weight is enough to go on; stopping here also avoids reading the
    // model's buffers and images for nothing.
    if (joints.channels.empty() && weights.channels.empty()) {
        return Failure{request.clip, NothingReaches(*keys, joints, weights, request.model)};
    }

    // Embedding must come before the animation: it rewrites the model's buffer views from the
    // original buffer indices to offsets in the chunk, while the animation's view is created with
    // its final offset.
    std::vector<std::byte> binary;
    if (std::string error = EmbedModelResources(*model.model, request.model.parent_path(), output, binary); !error.empty()) {
        return Failure{request.model, error};
    }
    const std::string name = PreviewClipName(request.clip);
    // Viewers show the name as it is: it is given as the report prints it, valid UTF-8 without controls.
    AddPreviewAnimation(*model.model, *nodes.model, {joints.channels, weights.channels}, HumanText(name), binary);
    // The chunk is given up here, so `binary` must not be read afterwards.
    std::optional<std::vector<std::byte>> glb = AssemblePreviewGlb(*model.model, std::move(binary));
    if (!glb) {
        return Failure{output, "the preview would be larger than a GLB can hold"};
    }
    // The report is made before the write, so that running out of memory cannot fail a preview that
    // was in fact written.
    PreviewSummary summary{output,
                           request.model,
                           name,
                           &joints,
                           &weights,
                           &*nodes.model,
                           keys->unreadableChannels,
                           AnimationIndexExtensions(*model.model)};
    // The summary points to the channels, weights and nodes, so it must not outlive them.
    std::string madeReport = HumanPreviewReport(summary);
    if (const CompressedFile::WriteError error = CompressedFile::ReplaceWithBytes(output, *glb);
        error != CompressedFile::WriteError::None) {
        return Failure{output, "file could not be written (" + WriteErrorDetail(error) + ")"};
    }
    // Set after the write has succeeded, so a failure leaves the caller's report untouched.
    report = std::move(madeReport);
    return std::nullopt;
}

}  // namespace

int RunPreview(const PreviewRequest& given, std::ostream& out, std::ostream& err) {
    // A copy, because the loop below overwrites its paths with the expanded ones.
    PreviewRequest request = given;
    for (auto [path, what] : {std::pair{&request.model, "MODEL"}, std::pair{&request.clip, "CLIP"}}) {
        SingleInput input = ExpandSingleInput(*path, what);
        if (!input.usageError.empty()) {
            return ReportUsageError(input.usageError, err, "preview");
        }
        *path = std::move(input.path);
    }
    RenameMap renames;
    if (request.renameMap) {
        renames = ReadRenameMap(*request.renameMap);
        if (!renames.error.empty()) {
            return ReportUsageError(renames.error, err, "preview");
        }
    }
    // The default is derived from the expanded clip path, so this must follow the loop above.
    const std::filesystem::path output = request.output.value_or(DefaultPreviewPath(request.clip));
    // Checked before the clip or model is loaded. The model's separate buffer and image files are
    // not known yet; EmbedModelResources checks those.
    if (WouldReplace(output, request.model) || WouldReplace(output, request.clip)) {
        err << "clipwright: " << HumanPathText(output) << ": the preview would replace its own model or clip\n";
        return kExitFileFailed;
    }
    std::optional<Failure> failure;
    std::string report;
    try {
        // A null map tells MakePreview to skip renaming.
        failure = MakePreview(request, request.renameMap ? &renames.renames : nullptr, output, report);
    } catch (const Budget::BudgetExceeded&) {
        // Both exceptions are reported against the model, even when the clip caused them.
        failure = Failure{request.model, "the preview would need far more memory than its files' sizes allow"};
    } catch (const std::bad_alloc&) {
        failure = Failure{request.model, "out of memory"};
    }
    if (failure) {
        err << "clipwright: " << HumanPathText(failure->file) << ": " << HumanText(failure->reason) << "\n";
        return kExitFileFailed;
    }
    out << report;
    return kExitSuccess;
}

}  // namespace Cli
