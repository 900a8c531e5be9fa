// A JSON text that builds a document many times its own size is refused part way: the document, the
// parser's stacks and the document model are charged to the file's budget, and the heap never holds
// much more than that budget beside the text.

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "budget/resource_budget.h"
#include "clipwright.h"
#include "gltf/parser.h"
#include "heap_meter/heap_meter.h"
#include "serialization/import/gltf_import.h"
#include "support/bytes.h"
#include "support/compression.h"
#include "support/gltf_fixture.h"
#include "support/temp_files.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
// Room for what is not charged: the reader's input stream, gtest's own records, rounding of blocks.
constexpr std::size_t kUnchargedSlack = 4 * kMiB;

std::string Repeat(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

struct HostileText {
    const char* name;
    std::string text;
};

// Each text is 16 to 24 MB and would need 128 MB to 1.4 GB as a document and model.
std::vector<HostileText> HostileTexts() {
    const std::string asset = R"({"asset":{"version":"2.0"},)";
    const std::size_t nesting = 8'000'000;
    return {
        {"nested arrays", asset + R"("extras":)" + std::string(nesting, '[') + std::string(nesting, ']') + "}"},
        {"arrays of one-digit numbers", asset + R"("extras":[0)" + Repeat(",0", 8'000'000) + "]}"},
        {"empty nodes", asset + R"("nodes":[{})" + Repeat(",{}", 8'000'000) + "]}"},
    };
}

TEST(JsonDocumentBounds, ADocumentFarLargerThanItsTextIsRefusedWithinTheBudget) {
    for (HostileText& hostile : HostileTexts()) {
        Budget::ByteBuffer bytes = fixture::ToByteBuffer(fixture::AsBytes(hostile.text));
        hostile.text = std::string();
        const std::size_t limit = Budget::ResourceBudget::ForContent(bytes.size()).Limit();
        const heap_meter::PeakHeapMeter meter;
        const std::size_t textBytes = bytes.size();
        const Gltf::ParseResult result = Gltf::Parse(std::move(bytes));
        EXPECT_EQ(result.error, Gltf::ParseError::TooLarge) << hostile.name;
        EXPECT_LT(meter.PeakAbove(meter.StartBytes()), textBytes + limit + kUnchargedSlack) << hostile.name;
    }
}

TEST(JsonDocumentBounds, TheDocumentIsGivenBackAndOnlyTheModelStaysCharged) {
    fixture::GltfBuilder builder;
    for (int i = 0; i < 1000; ++i) {
        builder.AddNode({.name = "joint" + std::to_string(i)});
    }
    const std::vector<std::byte> text = fixture::AsBytes(builder.JsonText());
    Budget::ResourceBudget budget = Budget::ResourceBudget::ForContent(text.size());
    const Gltf::ParseResult result = Gltf::Parse(text, budget);
    ASSERT_EQ(result.error, Gltf::ParseError::None);
    EXPECT_GE(budget.Used(), 1000 * sizeof(Gltf::Node));
    EXPECT_LT(budget.Used(), 1000 * (sizeof(Gltf::Node) + 16) + text.size());

    Budget::ResourceBudget tight(budget.Used() - 1);
    EXPECT_EQ(Gltf::Parse(text, tight).error, Gltf::ParseError::TooLarge);
    EXPECT_EQ(tight.Used(), 0u) << "a refused parse gives back what it charged";
}

// A 70 KB gzip file of eight million empty nodes, used as the skeleton: the call fails, and the heap
// stays far below what the nodes would take (1.4 GB).
TEST(JsonDocumentBounds, ASkeletonOfMillionsOfEmptyNodesFailsTheCall) {
    const fixture::TempDir dir;
    const std::string text = R"({"asset":{"version":"2.0"},"nodes":[{})" + Repeat(",{}", 8'000'000) + "]}";
    const std::filesystem::path skeleton = dir.File("skeleton.gltf.gz");
    fixture::WriteFileBytes(skeleton, fixture::GzipBytes(fixture::AsBytes(text)));
    fixture::GltfBuilder clip;
    clip.AddNode({.name = "a"});
    clip.AddChannel(clip.AddAnimation("clip"), 0, "translation", {0, 1}, {0, 0, 0, 1, 1, 1});
    const std::filesystem::path animation = clip.WriteFile(dir.File("clip.glb"), fixture::Container::Glb);
    const std::vector<std::byte> before = fixture::ReadFileBytes(animation);

    const heap_meter::PeakHeapMeter meter;
    EXPECT_FALSE(OptimizeAnimation(animation.string().c_str(), skeleton.string().c_str(), 4, false));
    EXPECT_LT(meter.PeakAbove(meter.StartBytes()), 160 * kMiB);
    EXPECT_EQ(fixture::ReadFileBytes(animation), before);

    Serialization::LoadError error = Serialization::LoadError::None;
    EXPECT_FALSE(Serialization::GLTFImport::LoadGLTF(skeleton, {}, &error));
    EXPECT_EQ(error, Serialization::LoadError::TooLarge);
}

}  // namespace
