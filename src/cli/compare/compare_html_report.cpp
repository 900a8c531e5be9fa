/*
 * Builds the compare page as one string, section by section: files, error plots, keys per joint,
 * worst curves, then the curves and joints that could not be paired. CompareHtmlPage sets the
 * order and calls one helper for each larger section. The kKinds table drives the plots, and the
 * numeric value of a kind's path picks its entry in the comparison's arrays. Names and paths from
 * the files go through HtmlName or HtmlEscaped before they join the markup, because Cell and the
 * concatenations insert text as it stands.
 */
#include "cli/compare/compare_html_report.h"

#include <array>
#include <optional>

#include "animation/clip_processing.h"
#include "cli/compare/compare_html_text.h"
#include "cli/compare/compare_promise_text.h"
#include "cli/compare/compare_svg_plot.h"
#include "cli/shared/human_text.h"
#include "cli/shared/name_list.h"
#include "cli/shared/text_format.h"

namespace Cli {
namespace {

// Names in the table and the headings: long enough to tell joints apart, short enough for a cell.
constexpr std::size_t kNameBytes = 80;

// One plot of the page. `path` is also the index into the comparison's `largest` and `profiles`,
// so a row's place in kKinds does not have to follow the enum.
struct Kind {
    Gltf::AnimationPath path;
    const char* colour;  // the error line's, unique on the page so that a rendering can be checked
    const char* unit;    // after an error value
    const char* plotted; // what its plot shows, in one sentence
};

// The order here is the order of the plots on the page. A kind without a row would get no plot,
// and UnitOfPath would give it no unit. Units carry their own leading space where one is wanted,
// and the sentences are plain text that PlotSection escapes.
constexpr std::array<Kind, 4> kKinds{{
    {Gltf::AnimationPath::Translation, "#1971c2", " m",
     "How far each key of the original lies from the optimised clip, in metres, as the reduction measures it; "
     "the dashed line is the level's tolerance."},
    {Gltf::AnimationPath::Rotation, "#9c36b5", "\u00b0",
     "The angle between the two clips' rotations, in degrees. No tolerance line: the reduction measures a "
     "rotation as the chord it moves a point 1 m away, in single precision, which cannot tell rotations within "
     "about 0.06\u00b0 apart, so its tolerance is no angle."},
    {Gltf::AnimationPath::Scale, "#0c8599", "",
     "The distance between the two scales; the library writes no scale, so none is held to a tolerance."},
    {Gltf::AnimationPath::Weights, "#e67700", "",
     "The difference between the two morph weights; weights are never reduced, so none is held to a tolerance."},
}};

// The class names are repeated as literals in the functions below, so rename them in both places.
// The widths belong together: two columns of 570px and the 20px gap between them make the body's
// 1160px.
constexpr const char* kStyle =
    "body{font:14px/1.45 sans-serif;color:#212529;background:#fff;margin:24px;max-width:1160px}"
    "h1{font-size:22px;margin:0 0 12px}h2{font-size:17px;margin:28px 0 8px}h3{font-size:14px;margin:0 0 4px}"
    "table{border-collapse:collapse}td,th{padding:3px 10px;text-align:left;border-bottom:1px solid #dee2e6}"
    "td.number{text-align:right;font-variant-numeric:tabular-nums}"
    ".plots{display:grid;grid-template-columns:repeat(2,570px);gap:16px 20px}"
    ".note{color:#495057}.over{color:#c92a2a;font-weight:bold}";

// `html` is inserted unescaped, so the caller escapes anything that came from a file. `css` may
// hold several class names separated by spaces; when it is empty the attribute is left out.
std::string Cell(const std::string& html, const char* type = "td", const char* css = "") {
    const std::string attribute = *css != '\0' ? std::string(" class=\"") + css + "\"" : std::string();
    return std::string("<") + type + attribute + ">" + html + "</" + type + ">";
}

// Falls back to an empty unit for a path that kKinds does not list, so the number is then shown
// bare.
const char* UnitOfPath(Gltf::AnimationPath path) {
    for (const Kind& kind : kKinds) {
        if (kind.path == path) {
            return kind.unit;
        }
    }
    return "";
}

// The line a logarithmic axis can draw: none for a tolerance of 0 (levels 0 and 1).
std::optional<double> ToleranceLine(Animation::OptimizationLevel level) {
    const double tolerance = Animation::ReductionTolerance(level);
    return tolerance > 0.0 ? std::optional<double>(tolerance) : std::nullopt;
}

// Rotations go through DegreesText, as in the human report, so both reports word an angle alike.
// The other kinds append their unit from kKinds: metres for a translation, nothing for scale and
// weights.
std::string ErrorText(Gltf::AnimationPath path, double error) {
    return path == Gltf::AnimationPath::Rotation ? DegreesText(error) : FormatNumber(error, 4) + UnitOfPath(path);
}

std::string FilesTable(const CompareReportData& data) {
    // `label` goes in unescaped, which holds while the callers pass literals. Paths get twice the
    // room of a name, 160 bytes, since they carry folders as well.
    const auto row = [](const char* label, const std::filesystem::path& path, std::uintmax_t bytes,
                        const ClipKeyCount& keys) {
        return "<tr>" + Cell(label, "th") + Cell(HtmlName(PathText(path), kNameBytes * 2)) +
               Cell(FormatBytes(bytes), "td", "number") + Cell(HtmlEscaped(KeyCountText(keys)), "td", "number") +
               "</tr>";
    };
    std::string html = "<table>";
    html += row("original", data.request.original, data.originalBytes, data.originalKeys);
    html += row("optimised", data.request.optimised, data.optimisedBytes, data.optimisedKeys);
    html += "</table>";
    // Set only for an additive run, where the errors below describe the composed clip and not the
    // deltas stored in the file.
    if (data.request.additiveSkeleton) {
        html += "<p>The optimised file holds additive deltas, composed onto the rest pose of " +
                HtmlName(PathText(*data.request.additiveSkeleton), kNameBytes * 2) + " before comparing.</p>";
    }
    return html;
}

// What the plots and the red figures mean, one sentence each.
std::string ToleranceNote(const CompareReportData& data) {
    std::string html = "<p class=\"note\">Each plot shows, over time, the largest error of its kind across all "
                       "curves, on a logarithmic axis (0 on its floor). A curve is over tolerance, and its error red, "
                       "when it is over what the level promises: " +
                       HtmlEscaped(PromiseText(data.request.level)) + ", filler keys included.";
    // Level 0 has to be tested first: its tolerance is 0 as well, so it would otherwise get the
    // sentence meant for level 1. Levels with a tolerance above 0 take neither branch and get only
    // the general note.
    if (data.request.level == 0) {
        html += " Level 0 reduces nothing, so every translation and rotation must match and no tolerance line is drawn.";
    } else if (!ToleranceLine(data.request.level)) {
        html += " The tolerance of level " + std::to_string(data.request.level) +
                " is 0, which a logarithmic axis cannot draw.";
    }
    html += "</p>";
    // Shown right under the note, before any plot, because the hint affects how the figures that
    // follow should be read.
    if (data.looksAdditive) {
        html += "<p class=\"over\">" + HtmlEscaped(std::string(kAdditiveHint)) + "</p>";
    }
    return html;
}

// Combines the figures of one kind with its plot. `tolerance` is the level's and is passed for
// every kind; whether it applies is decided here, just before the plot is drawn.
std::string PlotSection(const Kind& kind, const ClipComparison& comparison, std::optional<double> tolerance) {
    const std::size_t index = static_cast<std::size_t>(kind.path);
    const LargestError& largest = comparison.largest[index];
    std::string html = "<section><h3>" + std::string(PathName(kind.path)) + "</h3><p class=\"note\">" +
                       HtmlEscaped(kind.plotted) + "</p><p>";
    // Both counts must be 0 for this text: a kind whose curves were held only against a rest pose
    // still has an error to show. The plot is added in either case, which keeps the grid at one
    // section for each kind.
    if (largest.curves == 0 && largest.restPoseCurves == 0) {
        html += "no curve compared";
    } else {
        html += "largest error " + ErrorText(kind.path, largest.error);
        // Without a target there is no place to name, so the time is left out along with it.
        if (!largest.target.empty()) {
            html += " at " + HtmlName(largest.target, kNameBytes) + ", " + FormatNumber(largest.time, 6) + " s";
        }
        // The two counts are separate groups: curves found in both clips, and curves present in
        // one clip that were measured against the other file's rest pose.
        html += "; " + std::to_string(largest.curves) + " in both, " + std::to_string(largest.restPoseCurves) +
                " against the rest pose";
        if (largest.overTolerance > 0) {
            html += "; <span class=\"over\">" + std::to_string(largest.overTolerance) + " over tolerance</span>";
        }
    }
    html += "</p>";
    // Only translations are measured in the unit of the tolerance and plotted that way.
    const bool line = kind.path == Gltf::AnimationPath::Translation;
    // The profile is passed by address and stays owned by the comparison. An empty optional means
    // that no dashed line is drawn.
    html += ErrorPlotSvg({&comparison.profiles[index], line ? tolerance : std::nullopt, kind.colour});
    return html + "</section>";
}

// There is no default case, so a compiler that checks enum switches can point out an enumerator
// added later. The return after the switch serves values outside the three.
const char* ComparedWithText(ComparedWith with) {
    switch (with) {
        case ComparedWith::Curve: return "the optimised curve";
        case ComparedWith::OptimisedRestPose: return "the optimised file's rest pose";
        case ComparedWith::OriginalRestPose: return "the original's rest pose";
    }
    return "";
}

// Rows follow the order of `comparison.worst`; nothing is sorted or cut here. The ranking, and the
// limit of ten that the page's heading names, therefore depend on how the comparison filled the
// list. An empty list is reported as an exact match.
std::string WorstTable(const ClipComparison& comparison) {
    if (comparison.worst.empty()) {
        return "<p>Every curve compared matches exactly.</p>";
    }
    std::string html = "<table><tr>" + Cell("", "th") + Cell("curve", "th") + Cell("kind", "th") +
                       Cell("largest error", "th") + Cell("at (s)", "th") + Cell("compared with", "th") + "</tr>";
    for (std::size_t rank = 0; rank < comparison.worst.size(); ++rank) {
        const CurveError& curve = comparison.worst[rank];
        const bool over = curve.over;
        // Ranks start at 1, so index 0 is printed as 1. A curve over tolerance gets two classes in
        // its error cell: one keeps the figure aligned to the right, the other makes it red.
        html += "<tr>" + Cell(std::to_string(rank + 1), "td", "number") +
                Cell(HtmlName(curve.name.target, kNameBytes)) + Cell(PathName(curve.name.path)) +
                Cell(ErrorText(curve.name.path, curve.error), "td", over ? "number over" : "number") +
                Cell(FormatNumber(curve.time, 6), "td", "number") + Cell(ComparedWithText(curve.with)) + "</tr>";
    }
    return html + "</table>";
}

// One line per list, cut short like the human report's.
std::string UnmatchedLine(const char* label, const std::vector<UnmatchedCurve>& curves) {
    // Returns nothing at all, so the page has no line for an empty list.
    if (curves.empty()) {
        return {};
    }
    NameList list;
    std::size_t unchecked = 0;
    for (const UnmatchedCurve& curve : curves) {
        // Names are quoted one at a time but escaped only after the list is joined. Escaping them
        // first would let the shortening cut a character reference in two.
        list.Add(HumanText(curve.name.target) + " " + PathName(curve.name.path));
        // Counts every curve, including those whose names the list cuts away. Five curves of which
        // two are unchecked give a heading count of 5 and a remark about 2.
        unchecked += curve.checked ? 0 : 1;
    }
    std::string html = "<p>" + std::string(label) + " (" + std::to_string(curves.size()) + "): " +
                       HtmlEscaped(list.Text());
    if (unchecked > 0) {
        html += " <span class=\"note\">(" + std::to_string(unchecked) +
                " not checked: the other file has no node of that name)</span>";
    }
    return html + "</p>";
}

// `joints` may hold fewer entries than `jointCount`, which counts them all. With 200 held out of
// 350, the note says that the first 200 of 350 are shown; with equal numbers it says nothing about
// a limit.
std::string JointBars(const JointKeyCounts& jointKeys) {
    std::string html = "<p class=\"note\">Translation, rotation and scale keys of each joint";
    if (jointKeys.joints.size() < jointKeys.jointCount) {
        html += "; the first " + std::to_string(jointKeys.joints.size()) + " of " +
                std::to_string(jointKeys.jointCount) + " joints are shown";
    }
    return html + ".</p>" + KeyBarsSvg(jointKeys.joints);
}

}  // namespace

// Only builds and returns the text; writing it to a file is up to the caller. The tolerance is
// worked out once and shared by all the plots.
std::string CompareHtmlPage(const CompareReportData& data, const JointKeyCounts& jointKeys) {
    const ClipComparison& comparison = data.comparison;
    const std::optional<double> tolerance = ToleranceLine(data.request.level);
    // The title takes only the file name, not the whole path, and needs the same escaping as text
    // in the body. The charset declaration matters because the page contains characters outside
    // ASCII, such as the degree sign.
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>clipwright compare: " +
                       HtmlName(PathText(data.request.optimised.filename()), kNameBytes) + "</title><style>" + kStyle +
                       "</style></head><body>\n";
    html += "<h1>What the optimisation cost</h1>\n" + FilesTable(data) + "\n";
    html += "<h2>Largest error over time</h2>\n" + ToleranceNote(data) + "<div class=\"plots\">\n";
    for (const Kind& kind : kKinds) {
        html += PlotSection(kind, comparison, tolerance) + "\n";
    }
    html += "</div>\n<h2>Keys per joint</h2>\n" + JointBars(jointKeys) + "\n";
    html += "<h2>The ten worst curves</h2>\n" + WorstTable(comparison) + "\n";
    html += UnmatchedLine("Only in the original", comparison.onlyInOriginal);
    html += UnmatchedLine("Only in the optimised file", comparison.onlyInOptimised);
    // Stops at kMostDuplicateLines however many names repeat. Nodes without a name are worded
    // differently, as there is nothing to quote.
    for (std::size_t i = 0; i < data.duplicates.size() && i < kMostDuplicateLines; ++i) {
        const DuplicatedName& duplicate = data.duplicates[i];
        html += "<p>" + std::to_string(duplicate.nodes) +
                (duplicate.name.empty() ? std::string(" nodes have no name")
                                        : " nodes are named " + HtmlName(duplicate.name, kNameBytes)) +
                HtmlEscaped(kDuplicateMeaning) + "</p>";
    }
    // The comparison also protects the subtraction: the sizes are unsigned and would wrap around
    // if there were fewer duplicates than the limit.
    if (data.duplicates.size() > kMostDuplicateLines) {
        html += "<p>" + MoreDuplicatesText(data.duplicates.size() - kMostDuplicateLines) + "</p>";
    }
    if (!data.uncomposedJoints.empty()) {
        html += "<p>Not composed, the skeleton has no such joint (" + std::to_string(data.uncomposedJoints.size()) +
                "): " + HtmlEscaped(HumanNames(data.uncomposedJoints)) + "</p>";
    }
    return html + "\n</body></html>\n";
}

}  // namespace Cli
