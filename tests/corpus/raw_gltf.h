#pragma once
// A reading of a sample file that shares nothing with the library's loader: the JSON through rapidjson
// directly, buffers from the GLB binary chunk, base64 data URIs or the external files beside it, and
// float accessors by plain offset arithmetic. The corpus tests derive their expectations from it.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace corpus_test {

struct RawGltf {
    rapidjson::Document json;
    // Per buffer: its bytes, wherever the file keeps them; empty when they cannot be found.
    std::vector<std::optional<std::vector<std::byte>>> buffers;
    // Per buffer: true when its bytes are inside the file itself (binary chunk or data URI), which is
    // all the library's loader reads.
    std::vector<bool> carriedInFile;
};

// The buffer an accessor's view lies in, when it has a view.
std::optional<std::size_t> BufferOf(const RawGltf& file, std::size_t accessor);

// Empty when the file is not a GLB or JSON text, or its JSON does not parse.
std::optional<RawGltf> ReadRawGltf(const std::filesystem::path& file);

// The elements of a float accessor, flattened. Empty for anything else: other component types, sparse
// accessors, missing data; `why` then names the reason.
std::optional<std::vector<float>> FloatElements(const RawGltf& file, std::size_t accessor, std::string* why = nullptr);

// Components per element of the accessor's "type"; 0 for an unknown type.
std::size_t ComponentsOf(const RawGltf& file, std::size_t accessor);

// The member of `object`, or null.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* key);
// The array member of `object`; an empty array when it is absent or not an array.
const rapidjson::Value& ArrayMember(const rapidjson::Value& object, const char* key);

struct NodeTransform {
    std::array<float, 3> translation{0.0f, 0.0f, 0.0f};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};
    bool fromMatrix = false;  // decomposed here, so only close to the library's own decomposition
};

// A node's rest transform from "translation" and "rotation", or decomposed from "matrix".
NodeTransform TransformOf(const rapidjson::Value& node);

// A node's joint name: its "original_name" extras string when it has one, else its "name".
std::string JointNameOf(const rapidjson::Value& node);

}  // namespace corpus_test
