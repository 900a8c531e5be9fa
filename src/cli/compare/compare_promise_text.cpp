/*
 * Composes the sentences the reports use for a level's promise, for repeated node names and for a
 * failed check. The functions only format what they are given, and numbers go through FormatNumber
 * so that digits look alike wherever they appear. CheckFailure builds on OverCurveText, which in
 * turn uses DegreesText for rotations.
 */
#include "cli/compare/compare_promise_text.h"

#include "cli/shared/clip_channels.h"
#include "cli/shared/human_text.h"
#include "cli/shared/text_format.h"

namespace Cli {

std::string PromiseText(Animation::OptimizationLevel level) {
    // One tolerance serves both kinds: read as metres for a translation and as a chord at 1 m for
    // a rotation.
    const std::string tolerance = FormatNumber(Animation::ReductionTolerance(level), 3);
    return "level " + std::to_string(level) + " (--level; a file does not record it) promises a translation within " +
           tolerance + " m and a rotation within " + tolerance +
           " as the chord it moves a point 1 m away, as the reduction measures them";
}

std::string DuplicateNameText(std::string_view name, std::size_t nodes) {
    return std::to_string(nodes) + (name.empty() ? " nodes have no name" : " nodes are named " + std::string(name)) +
           kDuplicateMeaning;
}

std::string MoreDuplicatesText(std::size_t more) {
    return std::to_string(more) + (more == 1 ? " more name is" : " more names are") + " borne by several nodes";
}

std::string DegreesText(double chord) { return FormatNumber(ChordDegrees(chord), 4) + "\u00b0"; }

std::string OverCurveText(std::string_view name, const CurveError& curve) {
    std::string text = std::string(name) + " " + PathName(curve.name.path) + " ";
    switch (curve.name.path) {
        case Gltf::AnimationPath::Rotation: text += DegreesText(curve.error); break;
        case Gltf::AnimationPath::Translation: text += FormatNumber(curve.error, 4) + " m"; break;
        // Scale and weights have no unit, so the bare number is given.
        default: text += FormatNumber(curve.error, 4); break;
    }
    return text + " at " + FormatNumber(curve.time, 6) + " s";
}

std::string CheckFailure(const CompareReportData& data) {
    const ClipComparison& comparison = data.comparison;
    // The total is summed from the counts per kind because the list of curves is capped. With 12
    // curves over and 10 listed, the text says 12, names 10 and ends in an ellipsis.
    std::size_t over = 0;
    for (const LargestError& largest : comparison.largest) {
        over += largest.overTolerance;
    }
    std::string text = "check failed: " + CountText(over, "curve") + " over what level " +
                       std::to_string(data.request.level) + " promises: ";
    for (std::size_t i = 0; i < comparison.over.size(); ++i) {
        // Names are passed through HumanText here because OverCurveText prints the name exactly as
        // given.
        text += (i > 0 ? ", " : "") + OverCurveText(HumanText(comparison.over[i].name.target), comparison.over[i]);
    }
    if (over > comparison.over.size()) {
        text += ", ...";
    }
    return text;
}

}  // namespace Cli
