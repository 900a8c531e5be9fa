// Files named in scripts the ANSI code page of a Western or Japanese locale lacks: each must be found,
// written where asked, and named in the reports in UTF-8. The suite runs once more under those locales.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli_fixtures.h"
#include "preview_fixtures.h"
#include "run_command.h"
#include "support/temp_files.h"

namespace {

namespace fs = std::filesystem;
using cli_test::RunClipwright;
using fixture::Container;

// Japanese, Cyrillic, Greek, accented Latin with a space, and a character outside the Basic
// Multilingual Plane, which UTF-16 holds as a surrogate pair.
const std::vector<std::string> kNames{"アニメ", "Кириллица", "Ελληνικά", "Jörg café", "😀 grin"};

// A path built from plain char text is read in the native narrow encoding, on Windows a code page
// that may lack these characters. Copying the bytes into char8_t makes the constructor take them
// as UTF-8 under any locale.
fs::path PathFromUtf8(std::string_view text) { return fs::path(std::u8string(text.begin(), text.end())); }

// The way back, for command arguments and for comparing with reports. u8string gives UTF-8
// whatever the locale, where string() would convert to the narrow encoding; the bytes are then
// copied unchanged into a std::string.
std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each test gets its own temporary directory and puts every input in a folder of the same name, so
// a name must survive both as a directory and as a file.
class UnicodeNames : public ::testing::Test {
protected:
    fixture::TempDir dir;

    // DIRECTORY/NAME, the directory created, and the file written there as NAME.EXTENSION.
    fs::path InFolder(const std::string& folder, const std::string& extension, const fixture::GltfBuilder& content,
                      Container container) const {
        // Folder "アニメ" with extension ".glb" gives アニメ/アニメ.glb under the temporary directory.
        const fs::path directory = dir.Path() / PathFromUtf8(folder);
        fs::create_directories(directory);
        return content.WriteFile(directory / PathFromUtf8(folder + extension), container);
    }
};

TEST_F(UnicodeNames, OptimiseReadsTheSkeletonAndClipsAndWritesIntoTheOutputFolder) {
    const fs::path skeleton = InFolder("скелет 骨格", ".glb", cli_test::Skeleton(), Container::Glb);
    // Only the path is built here; the test does not create the folder before the command runs.
    const fs::path out = dir.Path() / PathFromUtf8("出力 Ελληνικά");
    std::vector<std::string> arguments{"--json", "-s", Utf8(skeleton), "-o", Utf8(out)};
    // Sets, so the comparison does not depend on the order in which the clips are reported.
    std::set<std::string> inputs;
    std::set<std::string> outputs;
    for (const std::string& name : kNames) {
        const fs::path clip = InFolder(name, ".gltf", cli_test::Clip(), Container::Json);
        arguments.push_back(Utf8(clip));
        inputs.insert(Utf8(clip));
        // An output keeps the clip's file name but not its folder: アニメ/アニメ.gltf is expected as
        // アニメ.gltf directly in the output folder. The names in kNames must therefore differ.
        outputs.insert(Utf8(out / clip.filename()));
    }

    const auto result = RunClipwright(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    std::set<std::string> reportedInputs;
    std::set<std::string> reportedOutputs;
    for (const rapidjson::Document& line : cli_test::JsonLines(result.out)) {
        reportedInputs.insert(line["file"].GetString());
        reportedOutputs.insert(line["output"].GetString());
    }
    EXPECT_EQ(reportedInputs, inputs);
    EXPECT_EQ(reportedOutputs, outputs);
    for (const std::string& name : kNames) {
        // The path is rebuilt from the name rather than taken from the report, so a file written
        // under a garbled name fails here even if the report reads correctly.
        EXPECT_TRUE(cli_test::Load(out / PathFromUtf8(name + ".gltf"))) << name;
    }

    // The human report of the same run, from a dry run over the outputs.
    std::vector<std::string> dryRun{"-n", "-s", Utf8(skeleton)};
    // The outputs of the first run are the inputs of this one, so their names now pass through the
    // arguments as well.
    dryRun.insert(dryRun.end(), outputs.begin(), outputs.end());
    const auto human = RunClipwright(dryRun);
    ASSERT_EQ(human.exitCode, 0) << human.out << human.err;
    for (const std::string& output : outputs) {
        EXPECT_TRUE(Contains(human.out, output + ": 3 joints")) << output << "\n" << human.out;
    }
}

TEST_F(UnicodeNames, InspectAndCompareReadTheFilesAndNameThem) {
    std::vector<std::string> clips;
    for (const std::string& name : kNames) {
        clips.push_back(Utf8(InFolder(name, ".glb", cli_test::Clip(), Container::Glb)));
    }
    std::vector<std::string> inspect{"inspect"};
    inspect.insert(inspect.end(), clips.begin(), clips.end());
    const auto summary = RunClipwright(inspect);
    ASSERT_EQ(summary.exitCode, 0) << summary.err;
    for (const std::string& clip : clips) {
        EXPECT_TRUE(Contains(summary.out, clip + ": compression none")) << clip << "\n" << summary.out;
    }

    const fs::path pages = dir.Path() / PathFromUtf8("ページ Страницы");
    fs::create_directories(pages);
    for (std::size_t index = 0; index < kNames.size(); ++index) {
        const std::string& original = clips[index];
        // Each clip is compared with the next, the last wrapping round to the first: of five,
        // index 4 is paired with index 0. The two sides thus have different names, and a report
        // that showed one name twice would fail.
        const std::string& optimised = clips[(index + 1) % clips.size()];
        const fs::path page = pages / PathFromUtf8(kNames[index] + ".html");
        const auto compared = RunClipwright({"compare", "--html", Utf8(page), original, optimised});
        ASSERT_EQ(compared.exitCode, 0) << compared.err;
        EXPECT_TRUE(Contains(compared.out, "original:  " + original + ": ")) << compared.out;
        EXPECT_TRUE(Contains(compared.out, "optimised: " + optimised + ": ")) << compared.out;
        // Only the file name is looked for in the page, without its folders.
        EXPECT_TRUE(Contains(cli_test::ReadText(page), Utf8(PathFromUtf8(optimised).filename())))
            << kNames[index];
    }
}

TEST_F(UnicodeNames, PreviewWritesBesideTheClipOrWhereAsked) {
    const fs::path model = InFolder("モデル Модель", ".glb", preview_test::Model(), Container::Glb);
    for (const std::string& name : kNames) {
        SCOPED_TRACE(name);
        const fs::path clip = InFolder(name, ".glb", preview_test::Clip(), Container::Glb);
        // No -o is passed in this run, so the preview is expected in the clip's own folder, for
        // example アニメ/アニメ.preview.glb.
        const fs::path beside = clip.parent_path() / PathFromUtf8(name + ".preview.glb");
        const auto preview = preview_test::RunPreview({Utf8(model), Utf8(clip)}, beside);
        ASSERT_EQ(preview.exitCode, 0) << preview.err;
        // The animation in the preview is named after the clip's file without its extension, and
        // GetString returns it as UTF-8.
        EXPECT_STREQ(preview.json["animations"][0]["name"].GetString(), name.c_str());
        EXPECT_TRUE(Contains(preview.out, Utf8(beside) + ": \"" + name + "\" on " + Utf8(model))) << preview.out;

        // This path lies outside the clip's folder, so the preview written by the run above cannot
        // stand in for it.
        const fs::path asked = dir.Path() / PathFromUtf8("ビュー " + name + ".glb");
        const auto written = preview_test::RunPreview({"-o", Utf8(asked), Utf8(model), Utf8(clip)}, asked);
        EXPECT_EQ(written.exitCode, 0) << written.err;
    }
}

}  // namespace
