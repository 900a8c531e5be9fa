/*
 * Loads two clips, measures how far their curves lie apart and prints the outcome as plain text or
 * as a JSON object. RunCompare goes in stages: load both files, check that each can take part,
 * read the keys of each one's first animation, compare, report. The stages share one error string:
 * the first problem fills it, the remaining stages are skipped, and the message takes the place of
 * the figures. Each file's content carries its own budget, which pays for reading its keys and is
 * handed on to the comparison.
 */
#include "cli/compare_command.h"

#include <array>
#include <optional>
#include <ostream>

#include "cli/clip_channels.h"
#include "cli/clip_comparison.h"
#include "cli/clip_file.h"
#include "cli/exit_codes.h"
#include "cli/failure_text.h"
#include "cli/json_text.h"
#include "cli/name_list.h"
#include "cli/text_format.h"

namespace cli {
namespace {

// Both reports list the kinds in this order. The values also index the comparison's `largest`
// array, so a new kind needs a place in both.
constexpr std::array<gltf::AnimationPath, 4> kPaths{gltf::AnimationPath::Translation, gltf::AnimationPath::Rotation,
                                                     gltf::AnimationPath::Scale, gltf::AnimationPath::Weights};

// Why a file cannot take part, or empty.
std::string Unusable(const ClipFile& file) {
    // Tested first because the next check looks inside the content. RunCompare takes an empty
    // answer as leave to dereference the content and take the first animation, so a file without
    // content must come with a non-empty error.
    if (!file.content) {
        return file.error;
    }
    if (file.content->asset.animations.empty()) {
        return "file holds no animation";
    }
    return {};
}

// "only in original (2): Spine rotation, Freckles weights", cut short (NameList) when long.
std::string CurveListLine(const char* label, const std::vector<CurveName>& curves) {
    // The number in brackets comes from the full list, so it stays right when the names are cut
    // short.
    NameList list;
    for (const CurveName& curve : curves) {
        list.Add(curve.target + " " + PathName(curve.path));
    }
    return std::string(label) + " (" + std::to_string(curves.size()) + "): " + list.Text() + "\n";
}

std::string OverBudget(const char* which, const std::filesystem::path& path) {
    // For the original at a.glb this reads "original a.glb: file could not be compared (it would
    // need far more memory than a file of its size may take)".
    return std::string(which) + " " + PathText(path) + ": file could not be compared (" +
           LoadErrorDetail(Serialization::LoadError::TooLarge) + ")";
}

std::string HumanReport(const CompareRequest& request, const ClipFile& original, const ClipFile& optimised,
                        const ClipComparison& comparison) {
    std::string text = "original:  " + PathText(request.original) + ": " + FormatBytes(original.bytes) + ", " +
                       std::to_string(comparison.originalKeys) + " keys\n";
    text += "optimised: " + PathText(request.optimised) + ": " + FormatBytes(optimised.bytes) + ", " +
            std::to_string(comparison.optimisedKeys) + " keys\n";
    for (const gltf::AnimationPath path : kPaths) {
        const LargestError& largest = comparison.largest[static_cast<std::size_t>(path)];
        text += std::string(PathName(path)) + ": ";
        // With no curve to compare, an error of 0 would look like a perfect match, so the line
        // says so instead.
        if (largest.curves == 0) {
            text += "no curve in both\n";
            continue;
        }
        text += "largest error " + FormatNumber(largest.error, 4);
        // Scale and weights have no unit, so their number stands bare.
        if (path == gltf::AnimationPath::Translation) {
            text += " m";
        } else if (path == gltf::AnimationPath::Rotation) {
            text += " (chord)";
        }
        // An empty target means that no difference above 0 was found, so there is no place or time
        // to name.
        if (!largest.target.empty()) {
            text += " at " + largest.target + ", " + FormatNumber(largest.time, 6) + " s";
        }
        text += " (" + std::to_string(largest.curves) + (largest.curves == 1 ? " curve)\n" : " curves)\n");
    }
    // The text leaves out an empty list; the JSON report writes it as an empty array.
    if (!comparison.onlyInOriginal.empty()) {
        text += CurveListLine("only in original", comparison.onlyInOriginal);
    }
    if (!comparison.onlyInOptimised.empty()) {
        text += CurveListLine("only in optimised", comparison.onlyInOptimised);
    }
    return text;
}

// Every curve is listed: the list was charged to its file's budget, which bounds the text too.
void WriteCurveList(JsonWriter& writer, const char* key, const std::vector<CurveName>& curves) {
    writer.Key(key);
    writer.StartArray();
    for (const CurveName& curve : curves) {
        writer.StartObject();
        writer.Key("target");
        WriteText(writer, curve.target);
        writer.Key("path");
        writer.String(PathName(curve.path));
        writer.EndObject();
    }
    writer.EndArray();
}

// Writes both files' figures for one measure as an object, such as "keys": {"original": 900,
// "optimised": 120}.
void WritePair(JsonWriter& writer, const char* key, std::uint64_t original, std::uint64_t optimised) {
    writer.Key(key);
    writer.StartObject();
    writer.Key("original");
    writer.Uint64(original);
    writer.Key("optimised");
    writer.Uint64(optimised);
    writer.EndObject();
}

// Null members for the kind's location when every difference is 0.
void WriteLargest(JsonWriter& writer, gltf::AnimationPath path, const LargestError& largest) {
    // All the members are written whatever the outcome, so a reader can rely on the same shape for
    // each kind.
    writer.Key(PathName(path));
    writer.StartObject();
    writer.Key("curves");
    writer.Uint64(largest.curves);
    writer.Key("maxError");
    WriteNumber(writer, largest.error);
    writer.Key(path == gltf::AnimationPath::Weights ? "target" : "joint");
    // The target decides for the time as well: a time of 0 is a valid place for an error, so it
    // can't mark the absence of one.
    if (largest.target.empty()) {
        writer.Null();
    } else {
        WriteText(writer, largest.target);
    }
    writer.Key("time");
    if (largest.target.empty()) {
        writer.Null();
    } else {
        WriteNumber(writer, largest.time);
    }
    writer.EndObject();
}

// The comparison pointer decides the form. When it is null, the two file pointers are not touched
// and may be null too; when it is set, both must point to loaded files.
std::string JsonReport(const CompareRequest& request, const ClipFile* original, const ClipFile* optimised,
                       const ClipComparison* comparison, const std::string& error) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("original");
    WritePath(writer, request.original);
    writer.Key("optimised");
    WritePath(writer, request.optimised);
    writer.Key("ok");
    // Success is read from the comparison rather than from the error text, so the two arguments
    // must agree.
    writer.Bool(comparison != nullptr);
    WriteError(writer, error);
    if (comparison != nullptr) {
        for (const gltf::AnimationPath path : kPaths) {
            WriteLargest(writer, path, comparison->largest[static_cast<std::size_t>(path)]);
        }
        WritePair(writer, "keys", comparison->originalKeys, comparison->optimisedKeys);
        WritePair(writer, "bytes", original->bytes, optimised->bytes);
        WriteCurveList(writer, "onlyInOriginal", comparison->onlyInOriginal);
        WriteCurveList(writer, "onlyInOptimised", comparison->onlyInOptimised);
    }
    writer.EndObject();
    // The size is passed along, so the text is copied by length and not up to a first null byte.
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

}  // namespace

int RunCompare(const CompareRequest& request, std::ostream& out, std::ostream& err) {
    const ClipFile original = LoadClipFile(request.original);
    // Loaded even when the original has failed; if both are unusable, the original's problem is
    // the one reported.
    const ClipFile optimised = LoadClipFile(request.optimised);
    std::string error;
    if (const std::string problem = Unusable(original); !problem.empty()) {
        error = "original " + PathText(request.original) + ": " + problem;
    } else if (const std::string other = Unusable(optimised); !other.empty()) {
        error = "optimised " + PathText(request.optimised) + ": " + other;
    }
    std::optional<AnimationKeys> originalKeys;
    std::optional<AnimationKeys> optimisedKeys;
    if (error.empty()) {
        // Needs the check above: it vouches for the content and for at least one animation.
        originalKeys = ReadAnimationKeys(*original.content, original.content->asset.animations.front(),
                                         original.content->budget);
        if (!originalKeys) {
            error = OverBudget("original", request.original);
        }
    }
    if (error.empty()) {
        optimisedKeys = ReadAnimationKeys(*optimised.content, optimised.content->asset.animations.front(),
                                          optimised.content->budget);
        if (!optimisedKeys) {
            error = OverBudget("optimised", request.optimised);
        }
    }
    ComparisonOutcome outcome;
    if (error.empty()) {
        // The refused side is meaningful only when there is no comparison; it picks the file named
        // in the message.
        outcome = CompareClips(*originalKeys, original.content->budget, *optimisedKeys, optimised.content->budget);
        if (!outcome.comparison) {
            error = outcome.refused == ComparedClip::Original ? OverBudget("original", request.original)
                                                                : OverBudget("optimised", request.optimised);
        }
    }
    if (!error.empty()) {
        if (request.json) {
            // With JSON a failure is still a report and goes to the normal output, so a script
            // finds an object there either way. Plain text failures go to the error stream. The
            // exit code is the same for both.
            out << JsonReport(request, nullptr, nullptr, nullptr, error);
        } else {
            err << "clipwright: " << error << "\n";
        }
        return kExitFileFailed;
    }
    // Reached only with an empty error, which means that every stage ran and the comparison is
    // set.
    out << (request.json ? JsonReport(request, &original, &optimised, &*outcome.comparison, {})
                         : HumanReport(request, original, optimised, *outcome.comparison));
    return kExitSuccess;
}

}  // namespace cli
