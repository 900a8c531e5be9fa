// Real assets from the shared corpus: the valid samples parse (or name the extension they need), and
// the validator's broken samples never fault.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "gltf/accessor_reader.h"
#include "gltf/parser.h"
#include "read_all_accessors.h"
#include "support/corpus_files.h"
#include "support/gltf_fixture.h"

namespace {

using Gltf::ParseError;

// Every float accessor with bounds of its own width reads inside those bounds: the bounds were written
// by the exporter, independently of the bytes.
void ExpectValuesWithinBounds(const Gltf::Asset& asset) {
    for (std::size_t index = 0; index < asset.accessors.size(); ++index) {
        const Gltf::Accessor& accessor = asset.accessors[index];
        const std::size_t width = Gltf::ComponentCount(accessor.type);
        // Bounds whose length differs from the component count cannot be compared component by
        // component, and types wider than 4 components are passed over.
        if (accessor.componentType != Gltf::ComponentType::Float || width > 4 || !accessor.min || !accessor.max ||
            accessor.min->size() != width || accessor.max->size() != width) {
            continue;
        }
        // A failed ASSERT in this helper returns from the helper alone, so the calling test goes
        // on to its next check.
        const auto reader = Gltf::AccessorReader::Create(asset, index, width);
        ASSERT_TRUE(reader) << "accessor " << index;
        std::vector<float> element(width);
        for (std::size_t i = 0; i < reader->Count(); ++i) {
            reader->Read(i, element.data());
            for (std::size_t c = 0; c < width; ++c) {
                // The tolerance grows with the bounds, because float rounding error grows with
                // magnitude: bounds of -1 and 1 allow 3e-6, bounds of 0 and 1000 about 1e-3.
                const double slack = 1e-6 * (1.0 + std::abs((*accessor.max)[c]) + std::abs((*accessor.min)[c]));
                ASSERT_GE(element[c], (*accessor.min)[c] - slack) << "accessor " << index << " element " << i;
                ASSERT_LE(element[c], (*accessor.max)[c] + slack) << "accessor " << index << " element " << i;
            }
        }
    }
}

// The GLB's JSON with buffer 0 turned into a data URI of its binary chunk.
std::string EmbeddedEquivalent(const std::vector<std::byte>& glb, const Gltf::Asset& parsed) {
    // A GLB starts with a 12-byte header, then the JSON chunk's 4-byte length at 12 and its type
    // at 16, so the text begins at 20. The length is little-endian and is copied here in host
    // order.
    std::uint32_t jsonLength = 0;
    std::memcpy(&jsonLength, glb.data() + 12, 4);
    rapidjson::Document json;
    // The chunk has no terminating NUL, so the parse is bounded by the stored length.
    json.Parse(reinterpret_cast<const char*>(glb.data()) + 20, jsonLength);
    const auto chunk = Gltf::BufferBytes(parsed, 0);
    // Passing the allocator makes rapidjson copy the string; without it the value would point into
    // a temporary that dies at the end of this statement.
    rapidjson::Value uri(fixture::DataUri(*chunk).c_str(), json.GetAllocator());
    json["buffers"][0].AddMember("uri", uri, json.GetAllocator());
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    json.Accept(writer);
    return text.GetString();
}

std::vector<float> EveryValue(const Gltf::Asset& asset) {
    std::vector<float> values;
    for (std::size_t index = 0; index < asset.accessors.size(); ++index) {
        const auto reader = Gltf::AccessorReader::Create(asset, index, 4);
        // Accessors without a reader add nothing. If one were readable in just one of two compared
        // assets, the lists would differ in length and the comparison would fail.
        if (!reader) {
            continue;
        }
        float element[4];
        for (std::size_t i = 0; i < reader->Count(); ++i) {
            reader->Read(i, element);
            values.insert(values.end(), element, element + 4);
        }
    }
    return values;
}

TEST(Corpus, SampleModelsParse) {
    const std::filesystem::path directory = fixture::CorpusDir() / "animated";
    if (!std::filesystem::exists(directory)) {
        GTEST_SKIP() << "no corpus at " << directory;
    }
    for (const std::filesystem::path& file : fixture::CorpusFiles(directory.filename().string())) {
        SCOPED_TRACE(file.string());
        // The name of the folder holding the file tells which form of the sample it is, and that
        // decides what the parse must give.
        const std::string variant = file.parent_path().filename().string();
        const std::vector<std::byte> bytes = fixture::ReadFileBytes(file);
        const Gltf::ParseResult result = Gltf::Parse(bytes);
        if (variant == "glTF-Draco" || variant == "glTF-Quantized") {
            EXPECT_EQ(result.error, ParseError::MissingExtension);
            continue;
        }
        // Stops the whole test at the first sample that fails, since the checks below need a
        // parsed asset.
        ASSERT_EQ(result.error, ParseError::None);
        if (variant == "glTF") {
            // External buffer files are never read.
            for (std::size_t buffer = 0; buffer < result.asset.buffers.size(); ++buffer) {
                EXPECT_FALSE(Gltf::BufferBytes(result.asset, buffer));
            }
            continue;
        }
        // The count must equal the number of accessors, so one that is skipped as unreadable fails
        // the test even though the parse succeeded.
        EXPECT_EQ(gltf_test::ReadSampleElements(result.asset), result.asset.accessors.size());
        ExpectValuesWithinBounds(result.asset);
        // EmbeddedEquivalent reads at fixed GLB offsets, so it must not be given a text .gltf
        // file.
        if (file.extension() == ".glb") {
            const Gltf::ParseResult embedded = Gltf::Parse(fixture::AsBytes(EmbeddedEquivalent(bytes, result.asset)));
            ASSERT_EQ(embedded.error, ParseError::None);
            // The floats are compared exactly, with no tolerance: both routes carry the same
            // bytes.
            EXPECT_EQ(EveryValue(embedded.asset), EveryValue(result.asset)) << "the binary chunk and a data URI read alike";
        }
    }
}

TEST(Corpus, ValidatorSamplesNeverFault) {
    const std::filesystem::path directory = fixture::CorpusDir() / "invalid";
    if (!std::filesystem::exists(directory)) {
        GTEST_SKIP() << "no corpus at " << directory;
    }
    std::size_t parsed = 0;
    for (const std::filesystem::path& file : fixture::CorpusFiles(directory.filename().string())) {
        const Gltf::ParseResult result = Gltf::Parse(fixture::ReadFileBytes(file));
        if (result.error == ParseError::None) {
            // The count is ignored here, since a broken sample may parse and still have accessors
            // that cannot be read.
            gltf_test::ReadSampleElements(result.asset);
            ++parsed;
        }
    }
    // Without this the test would pass even if the folder were empty or the parser refused every
    // sample, and no accessor would have been read.
    EXPECT_GT(parsed, 0u);
}

}  // namespace
