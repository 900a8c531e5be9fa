// The glTF Validator's broken samples: each is rejected by the loader, or loads and then reads only
// inside its own bytes (the sanitizer builds check that) through import and the whole pipeline.

#include <array>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "clipwright.h"
#include "support/corpus_files.h"
#include "gltf/accessor_reader.h"
#include "serialization/import/gltf_import.h"
#include "support/temp_files.h"

namespace corpus_test {
namespace {

using Serialization::GLTFImport;

void ReadEveryElement(const Gltf::Asset& asset) {
    for (std::size_t accessor = 0; accessor < asset.accessors.size(); ++accessor) {
        for (const std::size_t components : {1u, 3u, 4u, 16u}) {
            const auto reader = Gltf::AccessorReader::Create(asset, accessor, components);
            std::array<float, 16> element{};
            for (std::size_t i = 0; reader && i < reader->Count(); ++i) {
                reader->Read(i, element.data());
            }
        }
    }
}

TEST(InvalidSamples, RejectedOrReadInsideTheirBytes) {
    const std::vector<std::filesystem::path> files = fixture::CorpusFiles("invalid");
    if (files.empty()) {
        GTEST_SKIP() << "no corpus at " << fixture::CorpusDir();
    }
    fixture::TempDir dir;
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(fixture::CorpusName(file));
        if (const auto loaded = GLTFImport::LoadGLTF(file)) {
            ReadEveryElement(loaded->asset);
            const auto skeleton = GLTFImport::CreateSkeleton(*loaded);
            for (std::size_t a = 0; skeleton->skeleton && a < loaded->asset.animations.size(); ++a) {
                // Any outcome will do, as long as the import neither crashes nor reads out of bounds.
                static_cast<void>(GLTFImport::CreateRawAnimation(*loaded, loaded->asset.animations[a], *skeleton->skeleton));
            }
        }
        // The file as its own skeleton and clip; whether the call succeeds depends on the damage.
        for (const bool additive : {false, true}) {
            const std::filesystem::path copy = dir.File("clip" + file.extension().string());
            std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
            OptimizeAnimation(copy.string().c_str(), file.string().c_str(), additive ? 4 : 1, additive);
        }
    }
}

// The validator's manifest names what is wrong with each file. Text it cannot parse as JSON never
// loads here either, except a leading byte-order mark, which this loader skips on purpose.
TEST(InvalidSamples, TextThatIsNotJsonNeverLoads) {
    std::ifstream manifest(fixture::CorpusDir() / "invalid" / "MANIFEST.tsv");
    if (!manifest) {
        GTEST_SKIP() << "no corpus at " << fixture::CorpusDir();
    }
    std::string line;
    std::size_t checked = 0;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string file, errors, warnings, codes;
        std::getline(fields, file, '\t');
        std::getline(fields, errors, '\t');
        std::getline(fields, warnings, '\t');
        std::getline(fields, codes, '\t');
        if (codes.find("INVALID_JSON") == std::string::npos || file.find("bom.") != std::string::npos) {
            continue;
        }
        EXPECT_FALSE(GLTFImport::LoadGLTF(fixture::CorpusDir() / "invalid" / file)) << file;
        ++checked;
    }
    EXPECT_GT(checked, 0u) << "the manifest lists no file with unparseable JSON";
}

}  // namespace
}  // namespace corpus_test
