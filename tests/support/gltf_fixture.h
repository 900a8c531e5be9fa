#pragma once
// Builds glTF 2.0 test inputs in code: a JSON document plus one binary buffer, emitted as JSON text
// (buffer as a data URI or an external file reference) or as a GLB, optionally gzip- or zlib-compressed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "support/bytes.h"
#include "support/compression.h"
#include "support/temp_files.h"

namespace fixture {

enum class Container { Json, Glb };
// External: buffer 0 gets the uri "fixture.bin" and its bytes are written nowhere.
enum class BufferStorage { DataUri, External };

inline constexpr const char* kExternalBufferUri = "fixture.bin";

struct NodeSpec {
    std::string name;  // written only when not empty
    std::optional<std::array<float, 3>> translation;
    std::optional<std::array<float, 4>> rotation;  // x, y, z, w
    std::optional<std::array<float, 3>> scale;
    std::optional<std::array<float, 16>> matrix;  // column-major
    std::optional<std::string> originalName;      // written as extras.original_name
    std::optional<std::size_t> mesh;
};

// Any accessor, for component types and layouts AddFloatAccessor does not cover.
struct AccessorSpec {
    std::optional<std::size_t> bufferView;
    std::size_t byteOffset = 0;  // written only when not 0
    std::uint32_t componentType = 5126;
    const char* type = "SCALAR";
    std::size_t count = 0;
    bool normalized = false;  // written only when true
    std::optional<std::vector<double>> min;
    std::optional<std::vector<double>> max;
};

// The "sparse" member of an accessor: `count` substituted elements, their indices in `indexView`
// (of `indexComponentType`) and their values in `valueView`.
struct SparseSpec {
    std::size_t count = 0;
    std::size_t indexView = 0;
    std::uint32_t indexComponentType = 5125;
    std::size_t valueView = 0;
};

// Starts as {"asset":{"version":"2.0"}}. Every binary block goes into buffer 0 at a 4-byte aligned
// offset. Buffer 0 is generated when the output is made if any buffer view exists, unless Json()
// already has a "buffers" member, which is then written as the caller left it.
class GltfBuilder {
public:
    GltfBuilder();
    GltfBuilder(GltfBuilder&&) = default;
    GltfBuilder& operator=(GltfBuilder&&) = default;

    // Direct access for cases the helpers do not cover.
    rapidjson::Document& Json();
    rapidjson::Document::AllocatorType& Allocator();

    std::size_t AddNode(const NodeSpec& node);
    // One triangle primitive with one morph target per name; the names go to extras.targetNames
    // (no extras when the list is empty).
    std::size_t AddMesh(const std::string& name, const std::vector<std::string>& targetNames = {});
    // values.size() / components elements of `type` ("SCALAR", "VEC2", "VEC3", "VEC4"), float components,
    // in a buffer view of their own; writeBounds adds per-component min and max.
    std::size_t AddFloatAccessor(const std::vector<float>& values, const char* type, bool writeBounds = true);
    std::size_t AddAccessor(const AccessorSpec& accessor);
    void AddSparse(std::size_t accessor, const SparseSpec& sparse);
    // Raw data for custom accessors.
    std::size_t AddBufferView(std::span<const std::byte> bytes, std::optional<std::size_t> stride = {});
    std::size_t AddAnimation(const std::string& name = "");
    // Adds the input accessor (SCALAR with min and max), the output accessor (VEC3 for translation and
    // scale, VEC4 for rotation, SCALAR otherwise), a sampler and a channel; returns the channel index.
    std::size_t AddChannel(std::size_t animation, std::optional<std::size_t> node, const char* path,
                           const std::vector<float>& times, const std::vector<float>& values,
                           const char* interpolation = "LINEAR");
    // A sampler reading existing accessors; without an interpolation the member is left out. Returns
    // the sampler index.
    std::size_t AddSampler(std::size_t animation, std::size_t input, std::size_t output,
                           const char* interpolation = nullptr);
    // A channel naming an existing sampler, without a target node when `node` is empty; returns the
    // channel index.
    std::size_t AddChannelOn(std::size_t animation, std::size_t sampler, std::optional<std::size_t> node,
                             const char* path);
    // Appends copies of the animation's channel 0 until it has `channels` channels; with `nodes`,
    // channel c targets node c % nodes.
    void RepeatFirstChannel(std::size_t animation, std::size_t channels, std::optional<std::size_t> nodes = std::nullopt);

    // The bytes of buffer 0 so far.
    std::span<const std::byte> BinaryData() const;

    std::string JsonText(BufferStorage buffer = BufferStorage::DataUri) const;
    // The binary chunk holds buffer 0; it is written whenever buffer 0 is generated, even when empty.
    std::vector<std::byte> Glb() const;
    std::vector<std::byte> Bytes(Container container, Storage storage = Storage::Plain,
                                 BufferStorage buffer = BufferStorage::DataUri) const;
    std::filesystem::path WriteFile(const std::filesystem::path& file, Container container,
                                    Storage storage = Storage::Plain,
                                    BufferStorage buffer = BufferStorage::DataUri) const;

private:
    std::size_t AppendBinary(std::span<const std::byte> bytes);
    rapidjson::Value& ArrayMember(const char* name);
    std::string Serialise(BufferStorage buffer, bool inGlb) const;

    rapidjson::Document json_;
    std::vector<std::byte> binary_;
};

// A GLB container around the given JSON text (padded with spaces) and optional binary chunk (padded
// with zeros), with correct lengths; patch it with SetU32 for broken containers.
std::vector<std::byte> AssembleGlb(std::string_view json, std::optional<std::span<const std::byte>> binary = std::nullopt);

// "data:application/octet-stream;base64,..."
std::string DataUri(std::span<const std::byte> bytes);

}  // namespace fixture
