/*
 * Prints what a set of glTF files holds, as text or as one JSON object for each file. RunInspect
 * first settles the inputs and the optional rename map, where a mistake ends the command as a
 * usage error before any clip is loaded. It then handles the files one at a time: load, summarise
 * within the file's own budget, write. A file that fails is reported and marks the exit code, and
 * the remaining files still get their turn.
 */
#include "cli/inspect/inspect_command.h"

#include <optional>
#include <ostream>

#include "cli/inspect/clip_summary.h"
#include "cli/shared/clip_channels.h"
#include "cli/shared/clip_file.h"
#include "cli/shared/exit_codes.h"
#include "cli/shared/failure_text.h"
#include "cli/shared/human_text.h"
#include "cli/shared/input_expansion.h"
#include "cli/shared/json_text.h"
#include "cli/shared/name_list.h"
#include "cli/shared/target_rename_map.h"
#include "cli/shared/text_format.h"
#include "cli/shared/usage_error.h"

namespace Cli {
namespace {

// Both lists are cut short (NameList), so a weights channel with millions of targets still takes a line.
std::string MorphTargetLine(const std::vector<MorphTargetSummary>& targets) {
    // Targets are split by whether they move, while the counts cover all of them, even when the
    // names are cut short. With "smile" moving and "blink" still the line reads "morph targets: 2,
    // 1 moving: smile; still: blink".
    NameList moving;
    NameList still;
    std::size_t moves = 0;
    for (const MorphTargetSummary& target : targets) {
        (target.moves ? moving : still).Add(HumanText(target.name));
        moves += target.moves ? 1 : 0;
    }
    std::string line = "    morph targets: " + std::to_string(targets.size()) + ", " + std::to_string(moves) + " moving";
    if (!moving.Empty()) {
        line += ": " + moving.Text();
    }
    if (!still.Empty()) {
        line += "; still: " + still.Text();
    }
    return line + "\n";
}

std::string HumanSummary(const std::filesystem::path& path, const ClipFile& file, const ClipSummary& summary) {
    std::string text = HumanPathText(path) + ": compression " + CompressionName(summary.compression) + ", " +
                       CountText(summary.nodes, "node") + ", " + CountText(summary.joints, "joint") + ", " +
                       CountText(summary.meshes, "mesh", "meshes") + ", " +
                       CountText(summary.animations.size(), "animation") + "\n";
    // Needs loaded content, as does the whole function: RunInspect calls it only once a summary
    // exists.
    if (const std::string note = PassedExtensionsNote(*file.content); !note.empty()) {
        text += "  note: " + note + "\n";
    }
    for (std::size_t index = 0; index < summary.animations.size(); ++index) {
        const AnimationSummary& animation = summary.animations[index];
        std::size_t channels = 0;
        std::string byPath;
        for (const Gltf::AnimationPath path : kAnimationPaths) {
            const std::size_t count = animation.channelsByPath[static_cast<std::size_t>(path)];
            // The total is summed from the same counts that are listed, so the two agree: 3
            // translation and 2 rotation channels give 5 and "3 translation, 2 rotation".
            channels += count;
            if (count > 0) {
                byPath += (byPath.empty() ? "" : ", ") + std::to_string(count) + " " + PathName(path);
            }
        }
        // The index is shown because names can be empty or repeated; it counts from 0, as glTF
        // does.
        text += "  animation " + std::to_string(index) + " " + QuotedHumanText(animation.name) +
                (index == 0 ? " (the one optimised)" : "") + ": " + FormatNumber(animation.duration, 6) + " s, " +
                CountText(channels, "channel");
        if (!byPath.empty()) {
            text += " (" + byPath + ")";
        }
        // These channels are part of the total printed before, not an addition to it. The key
        // figures below leave them out.
        if (animation.unreadableChannels > 0) {
            text += ", " + std::to_string(animation.unreadableChannels) + " unreadable";
        }
        const ClipKeyCount& keys = animation.keys;
        text += "\n    keys: " + std::to_string(keys.Keys()) + " (" + std::to_string(keys.translation) + " translation, " +
                std::to_string(keys.rotation) + " rotation, " + std::to_string(keys.weights) + " weights)";
        // Filler keys stand apart from the total in front of them and are mentioned only when
        // there are some; the JSON form always gives their number.
        if (keys.filler > 0) {
            text += " + " + CountText(keys.filler, "filler key");
        }
        text += "\n    keys per channel: min " + std::to_string(animation.fewestKeys) + ", median " +
                std::to_string(animation.medianKeys) + ", max " + std::to_string(animation.mostKeys) + "\n";
        if (!animation.morphTargets.empty()) {
            text += MorphTargetLine(animation.morphTargets);
        }
    }
    return text;
}

// Writes every member even when its figure is 0 or its list is empty, unlike the text form, so
// that readers of the JSON find one fixed shape.
void WriteAnimation(JsonWriter& writer, const AnimationSummary& animation) {
    writer.StartObject();
    writer.Key("name");
    WriteText(writer, animation.name);
    writer.Key("duration");
    WriteNumber(writer, animation.duration);
    writer.Key("channels");
    writer.StartObject();
    // Kinds without a channel are written as 0 here, where the text skips them.
    for (const Gltf::AnimationPath path : kAnimationPaths) {
        writer.Key(PathName(path));
        writer.Uint64(animation.channelsByPath[static_cast<std::size_t>(path)]);
    }
    writer.EndObject();
    writer.Key("unreadableChannels");
    writer.Uint64(animation.unreadableChannels);
    writer.Key("keys");
    writer.StartObject();
    writer.Key("total");
    writer.Uint64(animation.keys.Keys());
    writer.Key("translation");
    writer.Uint64(animation.keys.translation);
    writer.Key("rotation");
    writer.Uint64(animation.keys.rotation);
    writer.Key("weights");
    writer.Uint64(animation.keys.weights);
    writer.Key("filler");
    writer.Uint64(animation.keys.filler);
    writer.EndObject();
    writer.Key("keysPerChannel");
    writer.StartObject();
    writer.Key("min");
    writer.Uint64(animation.fewestKeys);
    writer.Key("median");
    writer.Uint64(animation.medianKeys);
    writer.Key("max");
    writer.Uint64(animation.mostKeys);
    writer.EndObject();
    writer.Key("morphTargets");
    writer.StartArray();
    for (const MorphTargetSummary& target : animation.morphTargets) {
        writer.StartObject();
        writer.Key("name");
        WriteText(writer, target.name);
        writer.Key("moves");
        writer.Bool(target.moves);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

// `summary` is null for a file that could not be loaded or summarised. Every target is listed: the
// summary holding them was charged to the file's budget, which bounds the text too.
std::string JsonSummary(const std::filesystem::path& path, const ClipFile& file, const ClipSummary* summary) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("file");
    WritePath(writer, path);
    writer.Key("ok");
    // The summary pointer alone decides success. The file's content is read only below this test,
    // so a file that failed to load can be passed with a null summary.
    writer.Bool(summary != nullptr);
    // Takes the error from the file, which is why RunInspect stores a failed summary's message
    // there before calling.
    WriteError(writer, file.error);
    if (summary != nullptr) {
        writer.Key("bytes");
        writer.Uint64(file.content->storedBytes);
        writer.Key("compression");
        writer.String(CompressionName(summary->compression));
        writer.Key("nodes");
        writer.Uint64(summary->nodes);
        writer.Key("joints");
        writer.Uint64(summary->joints);
        writer.Key("meshes");
        writer.Uint64(summary->meshes);
        writer.Key("passedExtensions");
        writer.StartArray();
        for (const std::string& extension : file.content->passedExtensions) {
            WriteText(writer, extension);
        }
        writer.EndArray();
        writer.Key("animations");
        writer.StartArray();
        for (const AnimationSummary& animation : summary->animations) {
            WriteAnimation(writer, animation);
        }
        writer.EndArray();
    }
    writer.EndObject();
    // Each object ends with a line break and no enclosing array is written, so output for several
    // files is a sequence of objects, not a single JSON document.
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

}  // namespace

int RunInspect(const InspectRequest& request, std::ostream& out, std::ostream& err) {
    const ExpandedInputs inputs = ExpandInputs(request.files, {request.recursive, std::nullopt});
    if (!inputs.usageError.empty()) {
        return ReportUsageError(inputs.usageError, err, "inspect");
    }
    // Lives outside the loop because the summaries are given a pointer into it for each file.
    RenameMap renames;
    if (request.renameMap) {
        renames = ReadRenameMap(*request.renameMap);
        // A map that can't be read stops the command, since continuing would show names the user
        // asked to have replaced.
        if (!renames.error.empty()) {
            return ReportUsageError(renames.error, err, "inspect");
        }
    }
    // Only ever changed to the failure code, so one bad file decides the result even if later ones
    // succeed.
    int exitCode = kExitSuccess;
    for (const InputFile& input : inputs.files) {
        const std::filesystem::path& path = input.path;
        // Declared inside the loop, so a file's content and budget are gone before the next file
        // is loaded. Not const, because a failed summary adds its error below.
        ClipFile file = LoadClipFile(path);
        std::optional<ClipSummary> summary;
        if (file.content) {
            // A null pointer means that no map was asked for; a map that was given is passed on
            // even if it holds no renames.
            summary = SummarizeClip(*file.content, file.content->budget, request.renameMap ? &renames.renames : nullptr);
            if (!summary) {
                file.error = std::string("file could not be inspected (") +
                             LoadErrorDetail(Serialization::LoadError::TooLarge) + ")";
            }
        }
        // Covers both a file that didn't load, whose error came from LoadClipFile, and one whose
        // summary passed the budget.
        if (!summary) {
            exitCode = kExitFileFailed;
            if (request.json) {
                // In JSON the failure is written among the results, so each input has its object
                // there; in text it goes to the error stream and leaves the normal output to the
                // summaries.
                out << JsonSummary(path, file, nullptr);
            } else {
                err << "clipwright: " << HumanPathText(path) << ": " << HumanText(file.error) << "\n";
            }
            continue;
        }
        out << (request.json ? JsonSummary(path, file, &*summary) : HumanSummary(path, file, *summary));
    }
    return exitCode;
}

}  // namespace Cli
