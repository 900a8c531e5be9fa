/*
 * Builds the report as one string of newline-ended lines: the two files, the promise, one line for
 * each kind of channel, then hints, notes and unmatched curves. CompareHumanReport sets the order
 * and leaves the wording of the repeated lines to LargestLine and CurveListLine. Parts with
 * nothing to report add no line, and target names go through HumanText before they are printed.
 */
#include "cli/compare/compare_human_report.h"

#include "cli/compare/compare_promise_text.h"
#include "cli/shared/clip_channels.h"
#include "cli/shared/human_text.h"
#include "cli/shared/name_list.h"
#include "cli/shared/text_format.h"

namespace Cli {
namespace {

// "only in original (2): Spine rotation, Freckles weights", cut short (NameList) when long; with
// `uncheckedOnly`, only the curves the other file had no rest pose for.
std::string CurveListLine(const std::string& label, const std::vector<UnmatchedCurve>& curves, bool uncheckedOnly) {
    NameList list;
    std::size_t count = 0;
    for (const UnmatchedCurve& curve : curves) {
        // `checked` matters only for the narrower list. The report calls this twice on each list,
        // so an unchecked curve appears in both lines: three curves of which one is unchecked give
        // counts of 3 and 1.
        if (!uncheckedOnly || !curve.checked) {
            list.Add(HumanText(curve.name.target) + " " + PathName(curve.name.path));
            ++count;
        }
    }
    // The count covers every selected curve, even those whose names the shortened list no longer
    // shows. No selected curve means no line.
    return count == 0 ? std::string() : label + " (" + std::to_string(count) + "): " + list.Text() + "\n";
}

std::string LargestLine(Gltf::AnimationPath path, const LargestError& largest) {
    std::string text = std::string(PathName(path)) + ": ";
    // Curves measured only against a rest pose count as compared, so 0 shared curves and 2 rest
    // pose curves still give a full line.
    if (largest.curves == 0 && largest.restPoseCurves == 0) {
        return text + "no curve compared\n";
    }
    text += "largest error ";
    // Translation is the only kind printed in metres; scale and weights are plain numbers in the
    // last branch.
    if (path == Gltf::AnimationPath::Translation) {
        text += FormatNumber(largest.error, 4) + " m";
    } else if (path == Gltf::AnimationPath::Rotation) {
        text += DegreesText(largest.error);
    } else {
        text += FormatNumber(largest.error, 4);
    }
    // Place and time are printed together or not at all, as the time means little without its
    // curve.
    if (!largest.target.empty()) {
        text += " at " + HumanText(largest.target) + ", " + FormatNumber(largest.time, 6) + " s";
    }
    // Opens a bracket that the return statement closes. The parts in between are added only when
    // their count is above 0, so the usual line stays short.
    text += " (" + CountText(largest.curves, "curve");
    if (largest.restPoseCurves > 0) {
        text += ", " + std::to_string(largest.restPoseCurves) + " against the rest pose";
    }
    if (largest.overTolerance > 0) {
        text += ", " + std::to_string(largest.overTolerance) + " over tolerance";
    }
    return text + ")\n";
}

}  // namespace

std::string CompareHumanReport(const CompareReportData& data) {
    const CompareRequest& request = data.request;
    const ClipComparison& comparison = data.comparison;
    std::string text = "original:  " + HumanPathText(request.original) + ": " + FormatBytes(data.originalBytes) + ", " +
                       KeyCountText(data.originalKeys) + "\n";
    // Indented so that the note reads as part of the file line above it.
    if (!data.originalNote.empty()) {
        text += "  note: " + data.originalNote + "\n";
    }
    text += "optimised: " + HumanPathText(request.optimised) + ": " + FormatBytes(data.optimisedBytes) + ", " +
            KeyCountText(data.optimisedKeys) + "\n";
    if (!data.optimisedNote.empty()) {
        text += "  note: " + data.optimisedNote + "\n";
    }
    if (request.additiveSkeleton) {
        text += "additive: deltas composed onto the rest pose of " + HumanPathText(*request.additiveSkeleton) + "\n";
    }
    text += "promise: " + PromiseText(request.level) + "\n";
    for (const Gltf::AnimationPath path : kAnimationPaths) {
        // The value of the path is the index into `largest`, so that array has to stay laid out in
        // enum order.
        text += LargestLine(path, comparison.largest[static_cast<std::size_t>(path)]);
    }
    if (data.looksAdditive) {
        text += "hint: " + std::string(kAdditiveHint) + "\n";
    }
    for (std::size_t i = 0; i < data.duplicates.size() && i < kMostDuplicateLines; ++i) {
        text += "note: " + DuplicateNameText(HumanText(data.duplicates[i].name), data.duplicates[i].nodes) + "\n";
    }
    // This test also keeps the unsigned subtraction from wrapping around.
    if (data.duplicates.size() > kMostDuplicateLines) {
        text += "note: " + MoreDuplicatesText(data.duplicates.size() - kMostDuplicateLines) + "\n";
    }
    // The first two calls list every unmatched curve; the next two repeat only those that could
    // not be measured, because the other file has no node to take a rest pose from.
    text += CurveListLine("only in original", comparison.onlyInOriginal, false);
    text += CurveListLine("only in optimised", comparison.onlyInOptimised, false);
    text += CurveListLine("not checked, the optimised file has no node of that name", comparison.onlyInOriginal, true);
    text += CurveListLine("not checked, the original has no node of that name", comparison.onlyInOptimised, true);
    if (!data.uncomposedJoints.empty()) {
        text += "not composed, the skeleton has no such joint (" + std::to_string(data.uncomposedJoints.size()) +
                "): " + HumanNames(data.uncomposedJoints) + "\n";
    }
    return text;
}

}  // namespace Cli
