#pragma once
// The glTF 2.0 document model: plain data holding the objects this system reads and writes.
// Indices between objects are stored as read; they are checked where they are used.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "budget/byte_buffer.h"

namespace Gltf {

// The collections the parser reads, in the order it reads them, as its extras callback names them.
enum class Category : std::uint8_t { Buffers, BufferViews, Accessors, Animations, Meshes, Nodes };

enum class ComponentType : std::uint16_t {
    Byte = 5120,
    UnsignedByte = 5121,
    Short = 5122,
    UnsignedShort = 5123,
    UnsignedInt = 5125,
    Float = 5126,
    Double = 5130,
};

enum class AccessorType : std::uint8_t { Scalar, Vec2, Vec3, Vec4, Mat2, Mat3, Mat4 };

enum class AnimationPath : std::uint8_t { Translation, Rotation, Scale, Weights };

enum class AnimationInterpolation : std::uint8_t { Linear, Step, CubicSpline };

// Bytes per component; 0 for a value outside the enumeration.
std::size_t ComponentByteSize(ComponentType type);
// Components per element; 0 for a value outside the enumeration.
std::size_t ComponentCount(AccessorType type);
bool IsFloatingPoint(ComponentType type);
// MAT2, MAT3 or MAT4.
bool IsMatrix(AccessorType type);

// A range of Asset::sourceBytes: the binary chunk of a GLB is read in place, not copied.
struct SourceRange {
    std::size_t offset = 0;
    std::size_t length = 0;
};

struct Buffer {
    std::size_t byteLength = 0;
    // Set for a buffer stored outside the container: an external file or a data URI.
    std::optional<std::string> uri;
    // No bytes (an external file, which is never read), owned bytes (a decoded data URI, or a buffer
    // assembled by the export), or the GLB binary chunk inside the loaded file.
    std::variant<std::monostate, std::vector<std::byte>, SourceRange> data;
};

struct BufferView {
    std::size_t bufferIndex = 0;
    std::size_t byteOffset = 0;
    std::size_t byteLength = 0;
    std::optional<std::size_t> byteStride;
    std::optional<std::uint32_t> target;
    std::string name;
};

struct SparseAccessor {
    std::size_t count = 0;
    std::size_t indicesBufferView = 0;
    std::size_t indicesByteOffset = 0;
    ComponentType indexComponentType = ComponentType::UnsignedInt;
    std::size_t valuesBufferView = 0;
    std::size_t valuesByteOffset = 0;
};

struct Accessor {
    std::size_t count = 0;
    AccessorType type = AccessorType::Scalar;
    ComponentType componentType = ComponentType::Float;
    bool normalized = false;
    std::size_t byteOffset = 0;
    // Absent: every element reads as zeros (before sparse substitution).
    std::optional<std::size_t> bufferViewIndex;
    // The numbers of "min" and "max" as written, whatever their length; absent when not written.
    std::optional<std::vector<double>> min;
    std::optional<std::vector<double>> max;
    std::optional<SparseAccessor> sparse;
    std::string name;
};

struct AnimationChannel {
    std::size_t samplerIndex = 0;
    std::optional<std::size_t> nodeIndex;
    AnimationPath path = AnimationPath::Translation;
};

struct AnimationSampler {
    std::size_t inputAccessor = 0;
    std::size_t outputAccessor = 0;
    AnimationInterpolation interpolation = AnimationInterpolation::Linear;
};

struct Animation {
    std::vector<AnimationChannel> channels;
    std::vector<AnimationSampler> samplers;
    std::string name;
};

// Only the attributes are kept: the mode, indices and material are checked while parsing and never read.
struct Primitive {
    // Attribute name to accessor index, in the order written.
    std::vector<std::pair<std::string, std::size_t>> attributes;
};

struct Mesh {
    std::vector<Primitive> primitives;
    std::string name;
    // Its extras' "targetNames": the names of its morph targets, when that is an array of strings only.
    std::optional<std::vector<std::string>> targetNames;
};

struct Node {
    std::string name;
    std::optional<std::size_t> meshIndex;
    // Always TRS: a "matrix" is decomposed while parsing.
    std::array<float, 3> translation{0.0f, 0.0f, 0.0f};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
};

struct Asset {
    std::vector<Buffer> buffers;
    std::vector<BufferView> bufferViews;
    std::vector<Accessor> accessors;
    std::vector<Animation> animations;
    std::vector<Mesh> meshes;
    std::vector<Node> nodes;
    // The loaded file, kept when a buffer's bytes are a range of it (the GLB binary chunk).
    Budget::ByteBuffer sourceBytes;
};

// The bytes a buffer carries, or nothing when it carries none (an external file) or its range does
// not lie inside the loaded file.
[[nodiscard]] std::optional<std::span<const std::byte>> BufferBytes(const Asset& asset, std::size_t bufferIndex);

}  // namespace Gltf
