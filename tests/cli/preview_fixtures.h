#pragma once
// A model and a clip for the preview tests, and readers for the previews the command writes.

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "gltf/document.h"
#include "serialization/import/loaded_gltf.h"
#include "support/gltf_fixture.h"

namespace preview_test {

// The model's nodes, by index.
enum ModelNode : std::size_t {
    kRoot,
    kHips,         // translation (0, 1, 0), turned about z by kHipsRestTurn
    kSpine,        // named "Spine.001", its "original_name" extras "Spine"
    kHead,         // given by a matrix: translation (0, 0.3, 0)
    kFace,         // mesh 0, whose targets are [b, a, c], resting at [0, 0, kRestWeightOfC]
    kMask,         // the same mesh
    kSecondHips,   // a later node named "Hips"
    kSecondSpine,  // a node named "Spine" after the one whose extras give that name
};

inline constexpr float kHipsRestTurn = 0.2f;
inline constexpr float kRestWeightOfC = 0.5f;

// A scene over Root with the nodes above, and one animation of its own, "Idle", turning the hips.
fixture::GltfBuilder Model();

// Turns about z and x by `angle` radians, as x, y, z, w.
std::array<float, 4> TurnAboutZ(float angle);
std::array<float, 4> TurnAboutX(float angle);

// A clip as the library writes it: Hips moves and turns, Spine turns with a filler translation, Tail
// (which the model lacks) and Head turn, and the "_MorphTarget_" holder drives targets [a, d, b].
fixture::GltfBuilder Clip();

struct Preview {
    int exitCode = -1;
    std::string out;
    std::string err;
    rapidjson::Document json;                           // the output's JSON chunk, when it was written
    std::unique_ptr<Serialization::LoadedGLTF> loaded;  // the output through the library's loader
};

// Runs `clipwright preview` with `arguments` and reads `output` when the command succeeded.
Preview RunPreview(const std::vector<std::string>& arguments, const std::filesystem::path& output);

struct Keys {
    std::vector<float> times;
    std::vector<float> values;
};

// The keys of the first animation's channel on `node` and `path`; empty when there is none.
std::optional<Keys> ChannelKeys(const Serialization::LoadedGLTF& file, std::size_t node, Gltf::AnimationPath path,
                                std::size_t animation = 0);

// The JSON chunk of a GLB; one that does not parse, or is not valid UTF-8, fails the test.
rapidjson::Document GlbJson(const std::vector<std::byte>& glb);

}  // namespace preview_test
