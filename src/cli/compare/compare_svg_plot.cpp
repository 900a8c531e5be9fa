/*
 * Draws the report's two kinds of SVG picture as strings: error over time on a logarithmic axis,
 * and bars of keys per joint. For the error plot, AxisFor first picks whole decades from the
 * profile and the tolerance, and the grid, the error line and the tolerance line are then placed
 * through that same axis so that they agree. Key bars are scaled linearly to the largest count
 * among the joints given. Coordinates are SVG units with y growing downwards, which is why larger
 * errors get smaller y values.
 */
#include "cli/compare/compare_svg_plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "cli/compare/compare_html_text.h"
#include "cli/shared/text_format.h"

namespace Cli {
namespace {

constexpr double kPlotWidth = 560.0;
constexpr double kPlotHeight = 210.0;
constexpr double kLeft = 58.0;  // room for the decade labels
constexpr double kRight = 12.0;
constexpr double kTop = 10.0;
constexpr double kBottom = 34.0;  // room for the time labels
// What the margins leave for the curve: 490 units wide and 166 high.
constexpr double kAreaWidth = kPlotWidth - kLeft - kRight;
constexpr double kAreaHeight = kPlotHeight - kTop - kBottom;
// The axis spans at most this many decades below its top, so that tiny errors do not flatten the rest.
constexpr int kMostDecades = 8;

constexpr double kBarsWidth = 1100.0;
constexpr double kLabelWidth = 210.0;
constexpr double kCountWidth = 110.0;
constexpr double kRowHeight = 18.0;
// Two bars of 7 units fill 14 of a row's 18; the rest separates one joint from the next.
constexpr double kBarHeight = 7.0;
constexpr double kLegendHeight = 24.0;
// Joint names are cut to this many bytes in a bar's label; the tooltip holds a longer form.
constexpr std::size_t kLabelBytes = 30;
constexpr std::size_t kTooltipBytes = 200;

// A tenth of a unit is fine enough to draw with and keeps the long point lists short.
std::string Coordinate(double value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f", value);
    return text.data();
}

std::string Decade(int exponent) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "1e%d", exponent);
    return text.data();
}

// The whole decades the axis spans, from the errors measured and the tolerance.
struct DecadeAxis {
    // These decades stand when nothing positive was measured, so the empty axis still has a grid
    // to draw.
    int bottom = -9;
    int top = -6;

    double Y(double value) const {
        // Zero, negative and NaN values are caught before the logarithm and sit on the floor, as
        // does anything at or below the lowest decade.
        if (!(value > 0.0) || std::log10(value) <= bottom) {
            return kTop + kAreaHeight;
        }
        // With decades -6 to -3, an error of 1e-4 lies two thirds up, at y 65.3. Values above the
        // top decade, infinity included, are held at the top edge.
        const double position = std::min(1.0, (std::log10(value) - bottom) / (top - bottom));
        return kTop + kAreaHeight * (1.0 - position);
    }
};

DecadeAxis AxisFor(const ErrorProfile& profile, std::optional<double> tolerance) {
    double highest = 0.0;
    double lowest = std::numeric_limits<double>::infinity();
    const auto take = [&](double value) {
        // Zeros and infinities have no usable decade and would ruin the range, so they do not
        // influence the axis.
        if (value > 0.0 && std::isfinite(value)) {
            highest = std::max(highest, value);
            lowest = std::min(lowest, value);
        }
    };
    for (std::size_t bin = 0; bin < ErrorProfile::kBins; ++bin) {
        take(profile.Bin(bin));
    }
    if (tolerance) {
        // The tolerance takes part in the range, so its line gets a place on the axis even when
        // the errors are far smaller.
        take(*tolerance);
    }
    if (!(highest > 0.0)) {
        return {};
    }
    DecadeAxis axis;
    axis.top = static_cast<int>(std::ceil(std::log10(highest)));
    const int bottom = static_cast<int>(std::floor(std::log10(lowest)));
    // A highest error of 0.03 and a lowest of 2e-12 give a top of -1 and a bottom of -12, raised
    // to -9. The upper limit keeps at least one decade: a lone value of 1 gives 0 for both, and
    // the bottom drops to -1, so `Y` does not divide by zero.
    axis.bottom = std::clamp(bottom, axis.top - kMostDecades, axis.top - 1);
    return axis;
}

double X(const ErrorProfile& profile, double time) {
    // A linear map: in a clip from 0 to 2 s, 0.5 s falls at x 180.5.
    return kLeft + kAreaWidth * (time - profile.Start()) / (profile.End() - profile.Start());
}

// A step of 1, 2 or 5 times a power of ten giving at most eight intervals over `span`.
double TimeStep(double span) {
    // A span of 3 s gives a rough step of 0.375 and a power of 0.1; 0.1 and 0.2 are too small, so
    // the step is 0.5, making six intervals.
    const double rough = span / 8.0;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough) {
            return factor * power;
        }
    }
    // Reached when even five times the power falls short: a span of 5 s needs 0.625, so the step
    // becomes 1.
    return 10.0 * power;
}

std::string Line(double x1, double y1, double x2, double y2, const char* stroke, const char* extra = "") {
    return "<line x1=\"" + Coordinate(x1) + "\" y1=\"" + Coordinate(y1) + "\" x2=\"" + Coordinate(x2) + "\" y2=\"" +
           Coordinate(y2) + "\" stroke=\"" + stroke + "\"" + extra + "/>";
}

// The text goes in unescaped so that character references in labels work; a caller must pass names
// already escaped.
std::string Text(double x, double y, const std::string& text, const char* anchor) {
    return "<text x=\"" + Coordinate(x) + "\" y=\"" + Coordinate(y) + "\" text-anchor=\"" + anchor + "\">" + text +
           "</text>";
}

std::string Axes(const ErrorProfile& profile, const DecadeAxis& axis) {
    std::string svg;
    for (int exponent = axis.bottom; exponent <= axis.top; ++exponent) {
        const double y = axis.Y(std::pow(10.0, exponent));
        svg += Line(kLeft, y, kLeft + kAreaWidth, y, "#e9ecef");
        // The lowest line is labelled as "at most" because `Y` places all smaller errors on it
        // too.
        const std::string label = exponent == axis.bottom ? "&#8804; " + Decade(exponent) : Decade(exponent);
        svg += Text(kLeft - 6.0, y + 4.0, label, "end");
    }
    const double span = profile.End() - profile.Start();
    // A span of zero has no step, since its logarithm is not finite, so the time ticks are left
    // out.
    if (std::isfinite(span) && span > 0.0) {
        const double step = TimeStep(span);
        // The first tick is the first multiple of the step not before the start: a start of 0.3
        // with a step of 0.5 gives 0.5.
        const double first = std::ceil(profile.Start() / step) * step;
        for (int i = 0; i <= 10; ++i) {
            // Multiplying instead of adding up keeps rounding from growing along the axis; the
            // small slack below saves a tick that rounding puts just past the end.
            const double time = first + step * i;
            if (time > profile.End() + step * 1e-9) {
                break;
            }
            const double x = X(profile, time);
            svg += Line(x, kTop + kAreaHeight, x, kTop + kAreaHeight + 4.0, "#495057");
            svg += Text(x, kTop + kAreaHeight + 17.0, FormatNumber(time, 4), "middle");
        }
    }
    svg += Text(kLeft + kAreaWidth, kPlotHeight - 3.0, "time (s)", "end");
    svg += "<rect x=\"" + Coordinate(kLeft) + "\" y=\"" + Coordinate(kTop) + "\" width=\"" + Coordinate(kAreaWidth) +
           "\" height=\"" + Coordinate(kAreaHeight) + "\" fill=\"none\" stroke=\"#495057\"/>";
    return svg;
}

std::string ErrorLine(const ErrorProfile& profile, const DecadeAxis& axis, const char* colour) {
    std::string points;
    double firstX = 0.0;
    double lastX = 0.0;
    for (std::size_t bin = 0; bin < ErrorProfile::kBins; ++bin) {
        const double error = profile.Bin(bin);
        // A negative value marks a bin without a measurement. It is skipped, not drawn as zero, so
        // the line runs straight between the neighbouring bins.
        if (error < 0.0) {
            continue;
        }
        const double x = X(profile, profile.BinCentre(bin));
        // `points` is still empty at the first measured bin only, so this has to come before the
        // append.
        firstX = points.empty() ? x : firstX;
        lastX = x;
        points += Coordinate(x) + "," + Coordinate(axis.Y(error)) + " ";
    }
    const std::string floor = Coordinate(kTop + kAreaHeight);
    // The filled area drops to the floor at the first and last measured bins, so it does not
    // spread into stretches without data at either end.
    const std::string area = Coordinate(firstX) + "," + floor + " " + points + Coordinate(lastX) + "," + floor;
    return std::string("<polygon points=\"") + area + "\" fill=\"" + colour + "\" fill-opacity=\"0.15\"/>" +
           "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + colour +
           "\" stroke-width=\"2\" shape-rendering=\"crispEdges\"/>";
}

std::string ToleranceLine(const DecadeAxis& axis, double tolerance) {
    const double y = axis.Y(tolerance);
    // The label sits above the line, or below it when the line runs along the top of the plot.
    const double labelY = y - 5.0 < kTop + 12.0 ? y + 14.0 : y - 5.0;
    return Line(kLeft, y, kLeft + kAreaWidth, y, kToleranceColour,
                " stroke-width=\"2\" stroke-dasharray=\"8 4\" shape-rendering=\"crispEdges\"") +
           Text(kLeft + kAreaWidth - 4.0, labelY, "tolerance " + FormatNumber(tolerance, 3), "end");
}

// The view box equals the size, so one unit is one pixel at natural scale. The element is left
// open for the caller to close.
std::string SvgStart(double width, double height) {
    return "<svg width=\"" + Coordinate(width) + "\" height=\"" + Coordinate(height) + "\" viewBox=\"0 0 " +
           Coordinate(width) + " " + Coordinate(height) + "\" font-size=\"11\" font-family=\"sans-serif\">";
}

}  // namespace

std::string ErrorPlotSvg(const ErrorPlot& plot) {
    const ErrorProfile& profile = *plot.profile;
    std::string svg = SvgStart(kPlotWidth, kPlotHeight);
    // A largest error below zero means no bin holds a measurement, so a notice replaces the axes.
    // `plot.profile` is dereferenced above without a test and must not be null.
    if (profile.Largest() < 0.0) {
        svg += Text(kPlotWidth / 2.0, kPlotHeight / 2.0, "no curve of this kind", "middle");
        return svg + "</svg>";
    }
    const DecadeAxis axis = AxisFor(profile, plot.tolerance);
    // Later elements paint over earlier ones: the grid lies at the back and the tolerance stays
    // visible over the curve.
    svg += Axes(profile, axis);
    svg += ErrorLine(profile, axis, plot.colour);
    if (plot.tolerance) {
        svg += ToleranceLine(axis, *plot.tolerance);
    }
    return svg + "</svg>";
}

std::string KeyBarsSvg(std::span<const JointKeys> joints) {
    // Starting at 1 keeps the bar widths from dividing by zero when there are no joints or no
    // keys.
    std::size_t most = 1;
    for (const JointKeys& joint : joints) {
        most = std::max({most, joint.original, joint.optimised});
    }
    const double barsLeft = kLabelWidth;
    // 780 units remain between the names and the counts.
    const double barsWidth = kBarsWidth - kLabelWidth - kCountWidth;
    const double height = kLegendHeight + kRowHeight * static_cast<double>(joints.size()) + 4.0;
    std::string svg = SvgStart(kBarsWidth, height);
    const auto bar = [&](double y, std::size_t keys, const char* colour) {
        // Both clips share one scale, so bars compare across joints as well: with a largest count
        // of 200, 50 keys draw 195 units.
        const double width = barsWidth * static_cast<double>(keys) / static_cast<double>(most);
        return "<rect x=\"" + Coordinate(barsLeft) + "\" y=\"" + Coordinate(y) + "\" width=\"" + Coordinate(width) +
               "\" height=\"" + Coordinate(kBarHeight) + "\" fill=\"" + colour + "\" shape-rendering=\"crispEdges\"/>";
    };
    svg += "<rect x=\"" + Coordinate(barsLeft) + "\" y=\"6\" width=\"12\" height=\"" + Coordinate(kBarHeight) +
           "\" fill=\"" + kOriginalBarColour + "\"/>" + Text(barsLeft + 16.0, 13.0, "original", "start");
    svg += "<rect x=\"" + Coordinate(barsLeft + 90.0) + "\" y=\"6\" width=\"12\" height=\"" + Coordinate(kBarHeight) +
           "\" fill=\"" + kOptimisedBarColour + "\"/>" + Text(barsLeft + 106.0, 13.0, "optimised", "start");
    for (std::size_t row = 0; row < joints.size(); ++row) {
        const JointKeys& joint = joints[row];
        const double top = kLegendHeight + kRowHeight * static_cast<double>(row);
        // The title comes first in the group so that browsers show it as the tooltip for the whole
        // row, bars and labels alike.
        svg += "<g><title>" + HtmlName(joint.joint, kTooltipBytes) + "</title>";
        svg += Text(kLabelWidth - 8.0, top + 12.0, HtmlName(joint.joint, kLabelBytes), "end");
        svg += bar(top + 1.0, joint.original, kOriginalBarColour);
        // The second bar starts where the first ends, so the pair reads as one joint.
        svg += bar(top + 1.0 + kBarHeight, joint.optimised, kOptimisedBarColour);
        svg += Text(kBarsWidth - kCountWidth + 8.0, top + 12.0,
                    std::to_string(joint.original) + " &#8594; " + std::to_string(joint.optimised), "start");
        svg += "</g>";
    }
    return svg + "</svg>";
}

}  // namespace Cli
