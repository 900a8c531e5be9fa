// compare --html: the page is self-contained markup with one SVG plot per kind and the key bars, every
// name from the files escaped, and a size bounded whatever the files hold.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixtures.h"
#include "run_command.h"
#include "support/temp_files.h"

namespace {

using cli_test::Occurrences;
using cli_test::ReadText;
using cli_test::RunClipwright;
using fixture::Container;

// 200 bars whose names are cut to 200 bytes (each escaped to at most 6), plus fixed-size plots and a
// ten-row table; the 250 names below would make some 10 MB of page uncut.
constexpr std::size_t kMostPageBytes = std::size_t{1} << 20;

const std::string kMarkupName = "<b>\"Tom\" & 'Jerry'</b>";
const std::string kEscapedName = "&lt;b&gt;&quot;Tom&quot; &amp; &#39;Jerry&#39;&lt;/b&gt;";

// The command's clip with Head renamed, moved by a known amount.
fixture::GltfBuilder ClipWithHeadNamed(const std::string& name, float headShift) {
    fixture::GltfBuilder builder = cli_test::Clip({.headShift = headShift});
    builder.Json()["nodes"][2]["name"].SetString(name.c_str(), builder.Allocator());
    return builder;
}

class CompareHtmlReportTest : public ::testing::Test {
protected:
    // The page of the clip against a copy whose Head moved, at `level`.
    std::string Page(const std::string& level) {
        const std::string original =
            ClipWithHeadNamed(kMarkupName, 0.0f).WriteFile(dir.File("a.glb"), Container::Glb).string();
        const std::string changed =
            ClipWithHeadNamed(kMarkupName, 0.25f).WriteFile(dir.File("b.glb"), Container::Glb).string();
        const auto result = RunClipwright({"compare", "--html", page.string(), "--level", level, original, changed});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return ReadText(page);
    }

    fixture::TempDir dir;
    std::filesystem::path page = dir.File("report.html");
};

TEST_F(CompareHtmlReportTest, ThePageDrawsEachKindAndTheBarsFromItsOwnMarkup) {
    const std::string html = Page("4");
    ASSERT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u) << html.substr(0, 200);
    EXPECT_NE(html.find("</html>"), std::string::npos);
    // Four plots and the bars; scale has no curve, the three other kinds draw their error, and only
    // translation, measured in the tolerance's unit, its tolerance.
    EXPECT_EQ(Occurrences(html, "<svg "), 5u);
    EXPECT_EQ(Occurrences(html, "<polyline "), 3u);
    EXPECT_EQ(Occurrences(html, "stroke-dasharray"), 1u);
    EXPECT_EQ(Occurrences(html, "tolerance 1e-05"), 1u);
    EXPECT_NE(html.find("No tolerance line: the reduction measures a rotation as the chord"), std::string::npos);
    EXPECT_NE(html.find("no curve of this kind"), std::string::npos);
    // Hips, Spine and Head, and Head's error heads the table of the worst curves.
    EXPECT_EQ(Occurrences(html, "<g><title>"), 3u);
    EXPECT_NE(html.find("<td>" + kEscapedName + "</td><td>translation</td><td class=\"number over\">0.25 m</td>"),
              std::string::npos);
    // Nothing to fetch and nothing to run.
    for (const char* outside : {"<script", "http:", "https:", "src=", "url(", "<link", "@import"}) {
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    }
}

TEST_F(CompareHtmlReportTest, EveryNameFromTheFilesIsEscaped) {
    const std::string html = Page("4");
    EXPECT_EQ(html.find(kMarkupName), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_GE(Occurrences(html, kEscapedName), 3u);  // the bar's label and tooltip, the heading, the table
}

TEST_F(CompareHtmlReportTest, TheToleranceLineFollowsTheLevel) {
    const std::string none = Page("0");
    EXPECT_EQ(Occurrences(none, "stroke-dasharray"), 0u);
    EXPECT_NE(none.find("Level 0 reduces nothing"), std::string::npos);
    EXPECT_EQ(Occurrences(Page("1"), "stroke-dasharray"), 0u);
    EXPECT_EQ(Occurrences(Page("2"), "tolerance 1e-07"), 1u);
}

TEST(CompareHtmlReportBoundsTest, ManyJointsWithLongNamesGiveCappedBarsAndABoundedPage) {
    constexpr std::size_t kJoints = 250;
    fixture::GltfBuilder builder;
    const std::size_t animation = builder.AddAnimation("many");
    for (std::size_t j = 0; j < kJoints; ++j) {
        const std::size_t node = builder.AddNode({.name = std::to_string(j) + std::string(4000, '&')});
        builder.AddChannel(animation, node, "translation", {0.0f, 1.0f}, {0, 0, 0, 0, 1, 0});
    }
    const fixture::TempDir dir;
    const std::string clip = builder.WriteFile(dir.File("many.glb"), Container::Glb).string();
    const std::filesystem::path page = dir.File("many.html");
    const auto result = RunClipwright({"compare", "--html", page.string(), clip, clip});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string html = ReadText(page);
    EXPECT_EQ(Occurrences(html, "<g><title>"), 200u);
    EXPECT_NE(html.find("the first 200 of 250 joints are shown"), std::string::npos);
    EXPECT_LT(html.size(), kMostPageBytes);
}

TEST(CompareHtmlReportWriteTest, APageThatCannotBeWrittenFailsTheCommand) {
    const fixture::TempDir dir;
    const std::string clip = cli_test::Clip().WriteFile(dir.File("clip.glb"), Container::Glb).string();
    const std::string page = (dir.Path() / "missing" / "report.html").string();
    const auto result = RunClipwright({"compare", "--html", page, clip, clip});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("report " + page + " could not be written"), std::string::npos) << result.err;
}

}  // namespace
