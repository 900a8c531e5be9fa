#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixtures.h"
#include "run_command.h"
#include "support/temp_files.h"

namespace {

using cli_test::RunClipwright;
using fixture::Container;
using fixture::Storage;

// Clips whose every channel holds still at the end, on the command suite's skeleton (Hips, Spine, Head).
struct HeldClip {
    const char* name;
    float end;
    fixture::GltfBuilder clip;
};

std::vector<HeldClip> HeldClips() {
    std::vector<HeldClip> clips;
    {
        // A pose: every channel holds one value over five frames at 24 per second.
        fixture::GltfBuilder pose;
        pose.AddNode({.name = "Hips"});
        pose.AddNode({.name = "Head"});
        const std::size_t animation = pose.AddAnimation("pose");
        const std::vector<float> times = {0.0f, 0.0417f, 0.0833f, 0.125f, 0.1667f};
        pose.AddChannel(animation, 0, "rotation", times, cli_test::TurnsAboutZ(std::vector<float>(5, 0.3f)));
        pose.AddChannel(animation, 0, "translation", times, {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0});
        pose.AddChannel(animation, 1, "translation", times, std::vector<float>(15, 0.3f));
        clips.push_back({"pose", 0.1667f, std::move(pose)});
    }
    {
        // Two frames of the rest pose; Spine is not animated and gets the library's filler keys.
        fixture::GltfBuilder tPose;
        tPose.AddNode({.name = "Hips"});
        tPose.AddNode({.name = "Head"});
        const std::size_t animation = tPose.AddAnimation("T-pose");
        tPose.AddChannel(animation, 0, "rotation", {0.0f, 0.0333f}, {0, 0, 0, 1, 0, 0, 0, 1});
        tPose.AddChannel(animation, 0, "translation", {0.0f, 0.0333f}, {0, 1, 0, 0, 1, 0});
        tPose.AddChannel(animation, 1, "rotation", {0.0f, 0.0333f}, {0, 0, 0, 1, 0, 0, 0, 1});
        clips.push_back({"T-pose", 0.0333f, std::move(tPose)});
    }
    {
        // Hips turns for half a second, then holds for the other half.
        fixture::GltfBuilder moveThenHold;
        moveThenHold.AddNode({.name = "Hips"});
        const std::size_t animation = moveThenHold.AddAnimation("turn and hold");
        moveThenHold.AddChannel(animation, 0, "rotation", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f},
                                cli_test::TurnsAboutZ({0.0f, 0.3f, 0.8f, 0.8f, 0.8f}));
        moveThenHold.AddChannel(animation, 0, "translation", {0.0f, 1.0f}, {0, 1, 0, 0, 1, 0});
        clips.push_back({"move then hold", 1.0f, std::move(moveThenHold)});
    }
    return clips;
}

double InspectedDuration(const std::string& file) {
    const auto result = RunClipwright({"inspect", "--json", file});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto lines = cli_test::JsonLines(result.out);
    if (lines.size() != 1 || !lines[0]["ok"].GetBool()) {
        ADD_FAILURE() << file << ": " << result.out;
        return -1.0;
    }
    return lines[0]["animations"][0]["duration"].GetDouble();
}

// A game times and loops a clip by its length, so the optimised clip lasts exactly as long.
TEST(ClipLength, HeldClipsLastAsLongOptimisedAtEveryLevelAsInspectReports) {
    const fixture::TempDir dir;
    const std::string skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb).string();
    for (const HeldClip& held : HeldClips()) {
        const std::string input = held.clip.WriteFile(dir.File("input.glb"), Container::Glb, Storage::Plain).string();
        ASSERT_EQ(InspectedDuration(input), static_cast<double>(held.end)) << held.name;
        for (const char* level : {"1", "2", "3", "4", "255"}) {
            for (const bool additive : {false, true}) {
                const std::string what = std::string(held.name) + " at level " + level + (additive ? ", additive" : "");
                const std::string output = dir.File("output.glb").string();
                std::vector<std::string> arguments = {"-s", skeleton, "-l", level, "-o", output, input};
                if (additive) {
                    arguments.push_back("--additive");
                }
                const auto optimised = RunClipwright(arguments);
                ASSERT_EQ(optimised.exitCode, 0) << what << ": " << optimised.err;
                EXPECT_EQ(InspectedDuration(output), static_cast<double>(held.end)) << what;
            }
        }
    }
}

}  // namespace
