#pragma once
// The files of the sample corpus of real assets, and where the corpus suite keeps its outputs for the
// glTF validator.

#include <filesystem>
#include <string>
#include <vector>

namespace fixture {

// The corpus folder: CLIPWRIGHT_CORPUS_DIR, a relative path taken from the project root, by default
// ../shared/corpus (as scripts/lib.sh reads it). Tests skip when it is absent, as in users' clones.
std::filesystem::path CorpusDir();

// The .gltf and .glb files under the corpus folder `group` ("animated" or "invalid"), sorted; empty
// when the corpus is absent.
std::vector<std::filesystem::path> CorpusFiles(const std::string& group);

// The file's path below the corpus folder, e.g. "animated/BoxAnimated/glTF-Binary/BoxAnimated.glb".
std::string CorpusName(const std::filesystem::path& file);

// With CLIPWRIGHT_VALIDATION_DIR set, copies an output there as NAME.glb.gz for the validator run.
void KeepForValidation(const std::filesystem::path& output, const std::string& name);

}  // namespace fixture
