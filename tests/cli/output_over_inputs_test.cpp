// The pages and previews the command writes never go over a file it reads, and the preview's lists of
// what a model lacks stay within the clip's memory budget.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "cli_fixtures.h"
#include "preview_fixtures.h"
#include "run_command.h"
#include "support/bytes.h"
#include "support/gltf_fixture.h"
#include "support/temp_files.h"

namespace {

using cli_test::RunClipwright;
using fixture::Container;

// One command line of the table below; the name goes into the failure trace, so a failed
// expectation says which case it came from.
struct PageCase {
    std::string name;
    std::vector<std::string> arguments;
};

TEST(OutputOverInputs, TheComparePageIsNeverWrittenOverAFileItCompares) {
    const fixture::TempDir dir;
    const std::vector<std::filesystem::path> inputs = {
        cli_test::Clip().WriteFile(dir.File("original.glb"), Container::Glb),
        cli_test::Clip().WriteFile(dir.File("optimised.glb"), Container::Glb),
        cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb)};
    const std::string original = inputs[0].string();
    const std::string optimised = inputs[1].string();
    const std::string skeleton = inputs[2].string();
    // Joining with "/" does not normalise, so this string keeps its "." element: it differs from
    // the text of `original` yet names the same file. Comparing the two as plain strings would
    // miss the clash.
    const std::string otherSpelling = (std::filesystem::path(dir.Path()) / "." / "original.glb").string();
    // In each case the path after --html is also an input of the same command, once as the
    // skeleton rather than as one of the two compared files.
    const std::vector<PageCase> cases = {
        {"over the original", {"compare", "--html", original, original, optimised}},
        {"over the optimised file", {"compare", "--html", optimised, original, optimised}},
        {"over the skeleton", {"compare", "--additive", "--skeleton", skeleton, "--html", skeleton, original, optimised}},
        {"over the original, for a script", {"compare", "--json", "--html", original, original, optimised}},
        {"over the original by another spelling", {"compare", "--html", otherSpelling, original, optimised}},
    };
    // The bytes are taken before the first command runs, and the same three files serve every
    // case, so each later read is compared with the untouched content.
    std::vector<std::vector<std::byte>> before;
    for (const std::filesystem::path& input : inputs) {
        before.push_back(fixture::ReadFileBytes(input));
    }
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = RunClipwright(c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        // Both streams are joined before the search, so the check does not depend on where a mode
        // such as --json reports its errors.
        EXPECT_NE((result.out + result.err).find("would replace a file it compares"), std::string::npos)
            << result.out << result.err;
        // All the inputs are compared, not just the one the page was aimed at.
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            EXPECT_EQ(fixture::ReadFileBytes(inputs[i]), before[i]) << inputs[i];
        }
    }
}

TEST(OutputOverInputs, APreviewIsNeverWrittenOverAFileTheModelReads) {
    const fixture::TempDir dir;
    const fixture::GltfBuilder builder = preview_test::Model();
    const std::filesystem::path model =
        builder.WriteFile(dir.File("model.gltf"), Container::Json, fixture::Storage::Plain,
                          fixture::BufferStorage::External);
    // The model refers to its buffer by this relative name, so the file has to lie in the model's
    // own folder.
    const std::filesystem::path buffer = std::filesystem::path(dir.Path()) / fixture::kExternalBufferUri;
    fixture::WriteFileBytes(buffer, builder.BinaryData());
    const std::filesystem::path clip = preview_test::Clip().WriteFile(dir.File("walk.glb"), Container::Glb);
    const std::vector<std::byte> bufferBefore = fixture::ReadFileBytes(buffer);

    // The buffer is not an input on this command line; only the model's JSON names it. The command
    // has to look at what the model refers to before it can refuse the output path.
    const auto result = RunClipwright({"preview", "-o", buffer.string(), model.string(), clip.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("the preview would replace this file of the model"), std::string::npos) << result.err;
    EXPECT_EQ(fixture::ReadFileBytes(buffer), bufferBefore);

    // Written anywhere else, the same model previews.
    const auto elsewhere =
        RunClipwright({"preview", "-o", dir.File("walk.preview.glb").string(), model.string(), clip.string()});
    EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.err;
}

// 2,000 mesh nodes of one mesh that carries one of a clip's 16,384 targets: each node lacks the other
// 16,383, about half a gigabyte of name lists from files of a few kilobytes. The lists are charged to
// the clip's budget, which refuses them.
TEST(OutputOverInputs, ListsOfTargetsAModelLacksStayWithinTheClipsBudget) {
    // With these sizes the lists would hold 2,000 × 16,383 = 32,766,000 entries.
    constexpr std::size_t kNodes = 2000;
    constexpr std::size_t kTargets = 16384;
    const fixture::TempDir dir;
    fixture::GltfBuilder model;
    model.AddMesh("face", {"Face#0"});
    for (std::size_t n = 0; n < kNodes; ++n) {
        // Each node points at the same mesh 0, so another node costs the file little more than a
        // name and an index.
        model.AddNode({.name = "Face" + std::to_string(n), .mesh = 0});
    }
    const std::filesystem::path modelFile = model.WriteFile(dir.File("crowd.glb"), Container::Glb);
    std::vector<std::string> names;
    for (std::size_t t = 0; t < kTargets; ++t) {
        names.push_back("Face#" + std::to_string(t));
    }
    fixture::GltfBuilder faces;
    faces.AddMesh("faces", names);
    faces.AddNode({.name = "Faces", .mesh = 0});
    // One key holds one weight for each target, so a single key at time 0 already needs 16,384
    // values.
    faces.AddChannel(faces.AddAnimation("talk"), 0, "weights", {0.0f}, std::vector<float>(kTargets, 0.0f));
    const std::filesystem::path clip = faces.WriteFile(dir.File("faces.glb"), Container::Glb);

    const auto result =
        RunClipwright({"preview", "-o", dir.File("crowd.preview.glb").string(), modelFile.string(), clip.string()});
    EXPECT_EQ(result.exitCode, 1);
    // Exit code 1 alone could come from some other failure; the message ties the refusal to the
    // memory budget.
    EXPECT_NE(result.err.find("far more memory than its files' sizes allow"), std::string::npos) << result.err;
#ifndef _WIN32
    rusage usage{};
    // RUSAGE_CHILDREN gives the peak of the largest child waited for so far, not a sum, so
    // commands run earlier by this process count too. The limit of 200 << 20 is 209,715,200 bytes,
    // or 204,800 KiB.
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    // In KiB on Linux; the lists alone took over 500 MiB before they were charged.
    EXPECT_LT(static_cast<std::size_t>(usage.ru_maxrss) * 1024, std::size_t{200} << 20);
#endif
}

}  // namespace
