// Every name the command writes, a file's or one read from a file, is valid UTF-8 with the characters
// that drive a terminal or reorder the text around them escaped, one way in the human reports, the JSON
// reports and the preview's glTF: a byte that is not UTF-8 as \xHH, the others as JSON's \u escapes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixtures.h"
#include "preview_fixtures.h"
#include "run_command.h"
#include "support/gltf_fixture.h"
#include "support/temp_files.h"

namespace {

using cli_test::RunClipwright;
using fixture::Container;

// None of these bytes may reach a report raw: DEL, the C1 control CSI, RIGHT-TO-LEFT OVERRIDE.
bool HoldsRawControls(const std::string& text) {
    return text.find('\x7F') != std::string::npos || text.find("\xC2\x9B") != std::string::npos ||
           text.find("\xE2\x80\xAE") != std::string::npos;
}

#ifndef _WIN32
TEST(EscapedNames, FileNamesInTheBatchReportsAreValidUtf8WithControlsEscaped) {
    const fixture::TempDir dir;
    const std::string skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb).string();
    const std::string folder = dir.Path().string() + "/";
    struct Case {
        std::string name;
        std::string human;   // how the human report starts the file's line
        std::string parsed;  // the file name the JSON report gives back, after the folder
    };
    const std::vector<Case> cases{
        {"bad\xFF\xC0.gltf", "\"" + folder + "bad\\\\xFF\\\\xC0.gltf\"", "bad\\xFF\\xC0.gltf"},
        {"cut\xE2\x80.gltf", "\"" + folder + "cut\\\\xE2\\\\x80.gltf\"", "cut\\xE2\\x80.gltf"},
        {"del\x7F.gltf", "\"" + folder + "del\\u007F.gltf\"", "del\x7F.gltf"},
        {"csi\xC2\x9B" "2J.gltf", "\"" + folder + "csi\\u009B2J.gltf\"", "csi\xC2\x9B" "2J.gltf"},
        {"rlo\xE2\x80\xAE" "fdp.gltf", "\"" + folder + "rlo\\u202Efdp.gltf\"", "rlo\xE2\x80\xAE" "fdp.gltf"},
        {"isolate\xE2\x81\xA6.gltf", "\"" + folder + "isolate\\u2066.gltf\"", "isolate\xE2\x81\xA6.gltf"},
        {"caf\xC3\xA9 \"1\".gltf", folder + "caf\xC3\xA9 \"1\".gltf", "caf\xC3\xA9 \"1\".gltf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.human);
        const std::string clip = cli_test::Clip().WriteFile(dir.File(c.name), Container::Json).string();
        const auto human = RunClipwright({"-n", "-s", skeleton, clip});
        EXPECT_EQ(human.exitCode, 0) << human.err;
        EXPECT_EQ(human.out.find(c.human + ": 3 joints"), 0u) << human.out;
        EXPECT_FALSE(HoldsRawControls(human.out));

        const auto json = RunClipwright({"--json", "-n", "-s", skeleton, clip});
        EXPECT_FALSE(HoldsRawControls(json.out));
        const auto lines = cli_test::JsonLines(json.out);
        ASSERT_EQ(lines.size(), 1u) << json.out;
        EXPECT_EQ(lines[0]["file"].GetString(), folder + c.parsed);
    }
}

// The animation is named after the clip's file, as the report quotes it: viewers show names as they are.
TEST(EscapedNames, ThePreviewNamesItsAnimationAsTheReportQuotesIt) {
    const fixture::TempDir dir;
    const std::string model = preview_test::Model().WriteFile(dir.File("model.glb"), Container::Glb).string();
    const std::string clip =
        preview_test::Clip().WriteFile(dir.File("wave\xFF\xE2\x80\xAE.glb"), Container::Glb).string();
    const std::filesystem::path output = dir.File("preview.glb");

    const preview_test::Preview preview = preview_test::RunPreview({"-o", output.string(), model, clip}, output);
    ASSERT_EQ(preview.exitCode, 0) << preview.err;
    const std::string name = preview.json["animations"][0]["name"].GetString();
    EXPECT_EQ(name, "\"wave\\\\xFF\\u202E\"");
    EXPECT_NE(preview.out.find(": " + name + " on "), std::string::npos) << preview.out;
}
#endif

TEST(EscapedNames, NamesReadFromAFileAreEscapedInInspectsReports) {
    const fixture::TempDir dir;
    fixture::GltfBuilder builder;
    builder.AddMesh("face", {"jaw\x7FOpen"});
    builder.AddNode({.name = "Face", .mesh = 0});
    builder.AddChannel(builder.AddAnimation("wave\xC2\x9B\xE2\x80\xAE"), 0, "weights", {0.0f, 1.0f}, {0.0f, 1.0f});
    const std::string clip = builder.WriteFile(dir.File("clip.glb"), Container::Glb).string();

    const auto human = RunClipwright({"inspect", clip});
    EXPECT_EQ(human.exitCode, 0) << human.err;
    EXPECT_NE(human.out.find("animation 0 \"wave\\u009B\\u202E\" (the one optimised)"), std::string::npos)
        << human.out;
    EXPECT_NE(human.out.find("1 moving: \"jaw\\u007FOpen\""), std::string::npos) << human.out;
    EXPECT_FALSE(HoldsRawControls(human.out));

    const auto json = RunClipwright({"inspect", "--json", clip});
    EXPECT_FALSE(HoldsRawControls(json.out));
    const auto lines = cli_test::JsonLines(json.out);
    ASSERT_EQ(lines.size(), 1u) << json.out;
    const auto& animation = lines[0]["animations"][0];
    EXPECT_STREQ(animation["name"].GetString(), "wave\xC2\x9B\xE2\x80\xAE");
    EXPECT_STREQ(animation["morphTargets"][0]["name"].GetString(), "jaw\x7FOpen");
}

}  // namespace
