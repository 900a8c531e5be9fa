#include "cli/compare/compare_command.h"

#include <optional>
#include <ostream>
#include <span>
#include <utility>
#include <vector>

#include "cli/compare/clip_comparison.h"
#include "cli/compare/compare_additive_composition.h"
#include "cli/compare/compare_additive_hint.h"
#include "cli/compare/compare_html_report.h"
#include "cli/compare/compare_human_report.h"
#include "cli/compare/compare_joint_keys.h"
#include "cli/compare/compare_json_report.h"
#include "cli/compare/compare_promise_text.h"
#include "cli/compare/compare_rest_pose_curves.h"
#include "cli/shared/clip_channels.h"
#include "cli/shared/clip_file.h"
#include "cli/shared/clip_key_count.h"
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

// Why a file cannot take part, or empty.
std::string Unusable(const ClipFile& file, bool needsAnimation) {
    if (!file.content) {
        return file.error;
    }
    if (needsAnimation && file.content->asset.animations.empty()) {
        return "file holds no animation";
    }
    return {};
}

std::string OverBudget(const char* which, const std::filesystem::path& path) {
    return std::string(which) + " " + PathText(path) + ": file could not be compared (" +
           LoadErrorDetail(Serialization::LoadError::TooLarge) + ")";
}

// One compared file: what was loaded, its first animation's keys and its joints at rest.
struct ComparedSide {
    const char* label;
    const std::filesystem::path* path;
    ClipFile file;
    std::optional<AnimationKeys> keys;
    std::optional<RestPose> restPose;
    ClipKeyCount keyCount;
};

// Reads the keys and the rest pose of a usable file, its target names through `renames` when given;
// the error, or empty. A joint one clip does not animate stands where the library fills it from: the
// clip file's last node of its name.
std::string Read(ComparedSide& side, const Serialization::TargetRenames* renames) {
    Serialization::LoadedGLTF& content = *side.file.content;
    side.keys = ReadAnimationKeys(content, content.asset.animations.front(), content.budget);
    if (side.keys && renames != nullptr && !ApplyTargetRenames(*side.keys, *renames, content.budget)) {
        content.budget.Release(side.keys->chargedBytes);
        side.keys.reset();
    }
    if (side.keys) {
        side.keyCount = CountClipKeys(*side.keys);
        side.restPose = RestPose::Read(content, content.budget, NodeOfName::Last);
    }
    return side.restPose ? std::string() : OverBudget(side.label, *side.path);
}

// Everything the reports show, once the comparison has run.
struct Compared {
    std::optional<ClipComparison> comparison;
    std::vector<std::string> uncomposedJoints;
    bool looksAdditive = false;
};

// The comparison, or the error that stopped it in `error`. Only the original is read through
// `renames`: the optimised clip was written with the face names the map gave.
Compared Compare(const CompareRequest& request, const Serialization::TargetRenames* renames, ComparedSide& original,
                 ComparedSide& optimised, std::string& error) {
    Compared compared;
    for (ComparedSide* side : {&original, &optimised}) {
        if (const std::string problem = Unusable(side->file, true); !problem.empty()) {
            error = std::string(side->label) + " " + PathText(*side->path) + ": " + problem;
            return compared;
        }
    }
    for (ComparedSide* side : {&original, &optimised}) {
        if (error = Read(*side, side == &original ? renames : nullptr); !error.empty()) {
            return compared;
        }
    }
    Budget::ResourceBudget& optimisedBudget = optimised.file.content->budget;
    if (request.additiveSkeleton) {
        const ClipFile skeleton = LoadClipFile(*request.additiveSkeleton);
        if (const std::string problem = Unusable(skeleton, false); !problem.empty()) {
            error = "skeleton " + PathText(*request.additiveSkeleton) + ": " + problem;
            return compared;
        }
        // The library's additive reference is the skeleton's rest pose: each name's first node.
        const std::optional<RestPose> skeletonPose =
            RestPose::Read(*skeleton.content, skeleton.content->budget, NodeOfName::First);
        if (!skeletonPose) {
            error = OverBudget("skeleton", *request.additiveSkeleton);
            return compared;
        }
        std::optional<std::vector<std::string>> uncomposed =
            ComposeOntoRestPose(*optimised.keys, *optimised.restPose, *skeletonPose, optimisedBudget);
        if (!uncomposed) {
            error = OverBudget("optimised", request.optimised);
            return compared;
        }
        compared.uncomposedJoints = std::move(*uncomposed);
    }
    // Only a comparison of poses can mistake deltas for poses.
    compared.looksAdditive = !request.additiveSkeleton && LooksAdditive(*optimised.keys, *original.restPose);
    ComparisonOutcome outcome =
        CompareClips({*original.keys, *original.restPose, original.file.content->budget},
                     {*optimised.keys, *optimised.restPose, optimisedBudget},
                     {request.level, request.additiveSkeleton.has_value()});
    if (!outcome.comparison) {
        error = outcome.refused == ComparedClip::Original ? OverBudget("original", request.original)
                                                            : OverBudget("optimised", request.optimised);
        return compared;
    }
    compared.comparison = std::move(outcome.comparison);
    return compared;
}

// The page, written as plain bytes through the same safe replacement as every other output, so a page
// that cannot be written whole leaves what stood under its name as it was.
std::string WritePage(const CompareRequest& request, const CompareReportData& data, ComparedSide& original,
                      ComparedSide& optimised) {
    ComparedClip refused = ComparedClip::Original;
    const std::optional<JointKeyCounts> jointKeys =
        CountJointKeys(*original.keys, original.file.content->budget, *optimised.keys, optimised.file.content->budget,
                       kMostBarJoints, refused);
    if (!jointKeys) {
        return refused == ComparedClip::Original ? OverBudget("original", request.original)
                                                 : OverBudget("optimised", request.optimised);
    }
    const std::string page = CompareHtmlPage(data, *jointKeys);
    const CompressedFile::WriteError written =
        CompressedFile::ReplaceWithBytes(*request.html, std::as_bytes(std::span(page.data(), page.size())));
    return written == CompressedFile::WriteError::None ? std::string()
                                                        : "report " + PathText(*request.html) + " could not be written";
}

// Why the page may not be written where it was asked for: over one of the files compared, or empty.
std::string PageOverAnInput(const CompareRequest& request) {
    const bool overInput = WouldReplace(*request.html, request.original) ||
                           WouldReplace(*request.html, request.optimised) ||
                           (request.additiveSkeleton && WouldReplace(*request.html, *request.additiveSkeleton));
    return overInput ? "report " + PathText(*request.html) + " would replace a file it compares" : std::string();
}

// The error as the report of a comparison that failed.
int Failed(const CompareRequest& request, const std::string& error, std::ostream& out, std::ostream& err) {
    if (request.json) {
        out << CompareJsonReport(request, nullptr, error);
    } else {
        err << "clipwright: " << HumanText(error) << "\n";
    }
    return kExitFileFailed;
}

// Each file argument a pattern stands for; the usage error, or empty.
std::string ExpandPatterns(CompareRequest& request) {
    std::vector<std::pair<std::filesystem::path*, const char*>> arguments{{&request.original, "ORIGINAL"},
                                                                          {&request.optimised, "OPTIMISED"}};
    if (request.additiveSkeleton) {
        arguments.emplace_back(&*request.additiveSkeleton, "--skeleton");
    }
    for (auto& [path, what] : arguments) {
        SingleInput input = ExpandSingleInput(*path, what);
        if (!input.usageError.empty()) {
            return input.usageError;
        }
        *path = std::move(input.path);
    }
    return {};
}

}  // namespace

int RunCompare(const CompareRequest& given, std::ostream& out, std::ostream& err) {
    CompareRequest request = given;
    if (const std::string error = ExpandPatterns(request); !error.empty()) {
        return ReportUsageError(error, err, "compare");
    }
    RenameMap renames;
    if (request.renameMap) {
        renames = ReadRenameMap(*request.renameMap);
        if (!renames.error.empty()) {
            return ReportUsageError(renames.error, err, "compare");
        }
    }
    if (request.html) {
        if (const std::string error = PageOverAnInput(request); !error.empty()) {
            return Failed(request, error, out, err);
        }
    }
    ComparedSide original{"original", &request.original, LoadClipFile(request.original), {}, {}, {}};
    ComparedSide optimised{"optimised", &request.optimised, LoadClipFile(request.optimised), {}, {}, {}};
    std::string error;
    const Compared compared =
        Compare(request, request.renameMap ? &renames.renames : nullptr, original, optimised, error);
    std::optional<CompareReportData> data;
    if (compared.comparison) {
        data.emplace(CompareReportData{request,
                                       original.file.content->storedBytes,
                                       optimised.file.content->storedBytes,
                                       *compared.comparison,
                                       compared.uncomposedJoints,
                                       PassedExtensionsNote(*original.file.content),
                                       PassedExtensionsNote(*optimised.file.content),
                                       original.keyCount,
                                       optimised.keyCount,
                                       original.restPose->Duplicates(),
                                       compared.looksAdditive && OverTolerance(*compared.comparison)});
        if (request.html) {
            error = WritePage(request, *data, original, optimised);
        }
    }
    if (!error.empty()) {
        return Failed(request, error, out, err);
    }
    out << (request.json ? CompareJsonReport(request, &*data, {}) : CompareHumanReport(*data));
    if (request.check && OverTolerance(data->comparison)) {
        if (!request.json) {
            err << "clipwright: " << CheckFailure(*data) << "\n";
        }
        return kExitFileFailed;
    }
    return kExitSuccess;
}

}  // namespace Cli
