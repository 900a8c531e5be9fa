#pragma once
// Skeleton and clip files for the command's suite, and readers for what the command writes.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "serialization/import/loaded_gltf.h"
#include "support/gltf_fixture.h"

namespace cli_test {

// Rotations about z by each angle in radians, as x, y, z, w in one list.
std::vector<float> TurnsAboutZ(const std::vector<float>& angles);

// How often `part` occurs in `text`, counting occurrences that do not overlap.
std::size_t Occurrences(const std::string& text, const std::string& part);

// Hips, Spine and Head with rest poses.
fixture::GltfBuilder Skeleton();

// Known changes to the clip, each at one key, for the comparison tests.
struct ClipChanges {
    float hipsOffset = 0.0f;          // added to x of every Hips translation key: tells batch files apart
    float headShift = 0.0f;           // added to y of the Head translation key at 0.5 s
    float hipsTurn = 0.0f;            // radians about z added to the Hips rotation key at 0.5 s
    float jawOpenShift = 0.0f;        // added to the jawOpen weight at 1.0 s
    bool withoutSpineChannel = false; // leaves out Spine's rotation channel
};

// Hips turns about z and rises; Head slides along x in five collinear keys (a reduction keeps only the
// ends); Spine turns once; the face mesh moves jawOpen, holds browLowererL at 0.5 and names Freckles,
// which is not a face target.
fixture::GltfBuilder Clip(const ClipChanges& changes = {});

// The clip with a second rotation channel on Hips, so its rotation key times go back.
fixture::GltfBuilder ClipWithOverlappingChannels();

// The clip, listing `extension` under "extensionsRequired".
fixture::GltfBuilder ClipRequiring(const char* extension);

// Each line of `text` as a JSON document; a line that does not parse, or is not valid UTF-8, fails the
// test.
std::vector<rapidjson::Document> JsonLines(const std::string& text);

struct KeyCounts {
    std::size_t translation = 0;
    std::size_t rotation = 0;
};

// Keys per path over every channel of the file's first animation.
KeyCounts CountKeys(const Serialization::LoadedGLTF& file);

std::unique_ptr<Serialization::LoadedGLTF> Load(const std::filesystem::path& file);

}  // namespace cli_test
