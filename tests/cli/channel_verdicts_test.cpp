// Optimise and inspect read a clip's channels the same way: a malformed channel that one of them
// leaves out or refuses, the other does too, and a channel one reads, the other reads as well. And
// compare reads the original as the library did, so an output carrying what the library took from it
// measures no error.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "cli_fixtures.h"
#include "run_command.h"
#include "support/temp_files.h"

namespace {

using cli_test::RunClipwright;
using fixture::Container;
using fixture::GltfBuilder;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The input and output accessors, the sampler and the channel added last.
rapidjson::Value& LastInput(GltfBuilder& b) { return b.Json()["accessors"][b.Json()["accessors"].Size() - 2]; }
rapidjson::Value& LastOutput(GltfBuilder& b) { return b.Json()["accessors"][b.Json()["accessors"].Size() - 1]; }
rapidjson::Value& LastSampler(GltfBuilder& b) {
    rapidjson::Value& samplers = b.Json()["animations"][0]["samplers"];
    return samplers[samplers.Size() - 1];
}
rapidjson::Value& LastChannel(GltfBuilder& b) {
    rapidjson::Value& channels = b.Json()["animations"][0]["channels"];
    return channels[channels.Size() - 1];
}

// Node 4 is the face of a mesh of two targets that no other channel fills, cheekPuffL and tongueOut;
// nodes 0 to 2 are joints.
void AddTwoTargetFace(GltfBuilder& b) {
    b.AddMesh("pair", {"cheekPuffL", "tongueOut"});
    b.AddNode({.name = "Pair", .mesh = 1});
}

enum class Verdict { Reads, LeavesOut };

struct Case {
    const char* name;  // also the clip's file name
    std::function<void(GltfBuilder&)> add;  // one channel more onto the command suite's clip
    Verdict verdict;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases{
        {"well_formed", [](GltfBuilder& b) { b.AddChannel(0, 1, "translation", {0, 1}, {0, 0, 0, 1, 0, 0}); },
         Verdict::Reads},
        {"dangling_sampler",
         [](GltfBuilder& b) {
             b.AddChannel(0, 1, "translation", {0, 1}, {0, 0, 0, 1, 0, 0});
             LastChannel(b)["sampler"] = 99;
         },
         Verdict::LeavesOut},
        {"dangling_output",
         [](GltfBuilder& b) {
             b.AddChannel(0, 1, "translation", {0, 1}, {0, 0, 0, 1, 0, 0});
             LastSampler(b)["output"] = 999;
         },
         Verdict::LeavesOut},
        {"output_past_its_view",
         [](GltfBuilder& b) {
             b.AddChannel(0, 1, "translation", {0, 1}, {0, 0, 0, 1, 0, 0});
             LastOutput(b)["count"] = 1000;
         },
         Verdict::LeavesOut},
        // The declared element type is not compared with the path, but matrices are never channel data.
        {"vec4_translations",
         [](GltfBuilder& b) {
             b.AddChannel(0, 1, "translation", {0, 1}, {0, 0, 0, 1, 0, 0});
             LastSampler(b)["output"] =
                 static_cast<std::uint64_t>(b.AddFloatAccessor({0, 0, 0, 0, 1, 0, 0, 0}, "VEC4"));
         },
         Verdict::Reads},
        {"mat4_translations",
         [](GltfBuilder& b) {
             b.AddChannel(0, 1, "translation", {0, 1}, std::vector<float>(48, 0.0f));
             LastOutput(b)["type"] = "MAT4";
             LastOutput(b)["count"] = 2;
         },
         Verdict::LeavesOut},
        {"too_few_values", [](GltfBuilder& b) { b.AddChannel(0, 1, "translation", {0, 1, 2}, {0, 0, 0, 1, 0, 0}); },
         Verdict::LeavesOut},
        {"cubicspline_without_tangents",
         [](GltfBuilder& b) { b.AddChannel(0, 1, "translation", {0, 1}, {0, 0, 0, 1, 0, 0}, "CUBICSPLINE"); },
         Verdict::LeavesOut},
        {"weights_remainder",
         [](GltfBuilder& b) {
             AddTwoTargetFace(b);
             b.AddChannel(0, 4, "weights", {0, 0.5f, 1}, {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
         },
         Verdict::LeavesOut},
        {"weights_cubicspline_remainder",
         [](GltfBuilder& b) {
             AddTwoTargetFace(b);
             b.AddChannel(0, 4, "weights", {0, 1}, std::vector<float>(13, 0.5f), "CUBICSPLINE");
         },
         Verdict::LeavesOut},
        {"weights_without_keys",
         [](GltfBuilder& b) {
             AddTwoTargetFace(b);
             b.AddChannel(0, 4, "weights", {0}, {0.5f, 0.5f});
             LastInput(b)["count"] = 0;
             LastOutput(b)["count"] = 0;
         },
         Verdict::LeavesOut},
        {"weights_without_max",
         [](GltfBuilder& b) {
             AddTwoTargetFace(b);
             b.AddChannel(0, 4, "weights", {0, 1}, {0, 0.1f, 0.2f, 0.3f});
             LastInput(b).RemoveMember("max");
         },
         Verdict::LeavesOut},
        {"weights_past_max",
         [](GltfBuilder& b) {
             AddTwoTargetFace(b);
             b.AddChannel(0, 4, "weights", {0, 1}, {0, 0.1f, 0.2f, 0.3f});
             LastInput(b)["max"][0] = 0.5;
         },
         Verdict::LeavesOut},
        {"repeated_time", [](GltfBuilder& b) { b.AddChannel(0, 1, "translation", {0, 1, 1}, std::vector<float>(9, 0.0f)); },
         Verdict::LeavesOut},
        {"times_going_back",
         [](GltfBuilder& b) { b.AddChannel(0, 1, "rotation", {1, 0}, {0, 0, 0, 1, 0, 0, 0, 1}); }, Verdict::LeavesOut},
        {"negative_time",
         [](GltfBuilder& b) { b.AddChannel(0, 1, "rotation", {-1, 0}, {0, 0, 0, 1, 0, 0, 0, 1}); }, Verdict::LeavesOut},
        {"nan_time",
         [](GltfBuilder& b) { b.AddChannel(0, 1, "translation", {0, kNaN}, {0, 0, 0, 1, 0, 0}); }, Verdict::LeavesOut},
        {"weights_times_going_back",
         [](GltfBuilder& b) {
             AddTwoTargetFace(b);
             b.AddChannel(0, 4, "weights", {1, 0}, {0, 0.1f, 0.2f, 0.3f});
         },
         Verdict::LeavesOut},
    };
    return cases;
}

class ChannelVerdictsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Case& c : Cases()) {
            GltfBuilder clip = cli_test::Clip();
            c.add(clip);
            clips.push_back(clip.WriteFile(dir.File(std::string(c.name) + ".gltf"), Container::Json).string());
        }
    }

    fixture::TempDir dir;
    std::string skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb).string();
    std::vector<std::string> clips;
};

// The base clip's own channels are all read, so whatever is left out or refused is the added channel.
TEST_F(ChannelVerdictsTest, OptimiseAndInspectGiveEachChannelTheSameVerdict) {
    std::vector<std::string> optimise{"-n", "--json", "-s", skeleton};
    std::vector<std::string> inspect{"inspect", "--json"};
    optimise.insert(optimise.end(), clips.begin(), clips.end());
    inspect.insert(inspect.end(), clips.begin(), clips.end());
    const auto optimised = RunClipwright(optimise);
    const auto inspected = RunClipwright(inspect);
    const auto optimisedLines = cli_test::JsonLines(optimised.out);
    const auto inspectedLines = cli_test::JsonLines(inspected.out);
    ASSERT_EQ(optimisedLines.size(), Cases().size()) << optimised.out << optimised.err;
    ASSERT_EQ(inspectedLines.size(), Cases().size()) << inspected.out << inspected.err;
    for (std::size_t i = 0; i < Cases().size(); ++i) {
        const Case& c = Cases()[i];
        const rapidjson::Document& run = optimisedLines[i];
        // Refused (the whole file) or left out as unreadable: either way the channel gives no keys.
        const bool optimiseReads =
            run["ok"].GetBool() && run["leftOut"]["unreadableChannels"]["count"].GetUint64() == 0;
        const bool inspectReads = inspectedLines[i]["animations"][0]["unreadableChannels"].GetUint64() == 0;
        EXPECT_EQ(optimiseReads, inspectReads) << c.name << ": optimise " << (optimiseReads ? "reads" : "leaves out")
                                               << " the channel, inspect " << (inspectReads ? "reads" : "leaves out");
        EXPECT_EQ(optimiseReads, c.verdict == Verdict::Reads) << c.name;
    }
}

// The face's weights channel reads ten values for three keys of three targets: no multiple of keys x
// targets, so the library leaves the channel out, and compare, reading the original the same way,
// finds both files without weights. Taking the first nine, as the library once did while compare left
// the channel out, the output measured jawOpen's and browLowererL's motion as error.
TEST(CompareReadsChannelsAsTheLibrary, AnOutputCarryingWhatTheLibraryTookMeasuresNoError) {
    const fixture::TempDir dir;
    GltfBuilder clip = cli_test::Clip();
    const std::size_t tenWeights =
        clip.AddFloatAccessor({0.0f, 0.5f, 0.7f, 0.5f, 0.5f, 0.7f, 1.0f, 0.5f, 0.7f, 0.9f}, "SCALAR");
    LastSampler(clip)["output"] = static_cast<std::uint64_t>(tenWeights);
    const std::string original = clip.WriteFile(dir.File("original.gltf"), Container::Json).string();
    const std::string output = dir.File("output.glb.gz").string();
    const std::string skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb).string();
    const auto optimised = RunClipwright({"-s", skeleton, "-l", "0", "-o", output, original});
    ASSERT_EQ(optimised.exitCode, 0) << optimised.out << optimised.err;

    const auto compared = RunClipwright({"compare", "--json", original, output});
    ASSERT_EQ(compared.exitCode, 0) << compared.out << compared.err;
    const auto lines = cli_test::JsonLines(compared.out);
    ASSERT_EQ(lines.size(), 1u);
    for (const char* kind : {"translation", "rotation", "weights"}) {
        EXPECT_EQ(lines[0][kind]["maxError"].GetDouble(), 0.0) << kind << ": " << compared.out;
    }
}

}  // namespace
