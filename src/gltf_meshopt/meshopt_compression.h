#pragma once
// EXT_meshopt_compression as a buffer view declares it, and the decoders that turn its compressed bytes
// into the view's bytes.

#include <cstddef>
#include <cstdint>

namespace Gltf::meshopt {

// The extension's name, as a document lists it and a buffer view's "extensions" key it.
inline constexpr const char* kMeshoptExtensionName = "EXT_meshopt_compression";

enum class MeshoptMode : std::uint8_t { Attributes, Triangles, Indices };

enum class MeshoptFilter : std::uint8_t { None, Octahedral, Quaternion, Exponential };

// One buffer view's "EXT_meshopt_compression" object, as read: nothing is checked beyond the types.
struct MeshoptCompression {
    std::size_t bufferView = 0;  // the view whose bytes this decodes into
    std::size_t buffer = 0;      // where the compressed bytes lie
    std::size_t byteOffset = 0;
    std::size_t byteLength = 0;
    std::size_t byteStride = 0;  // bytes per decoded element (per index for Triangles and Indices)
    std::size_t count = 0;       // decoded elements
    MeshoptMode mode = MeshoptMode::Attributes;
    MeshoptFilter filter = MeshoptFilter::None;
};

// The codec's decoders, with the signatures of the meshoptimizer library's functions of these names
// (meshopt_decodeVertexBuffer, ...). The decode functions return 0 on success. The shared library never
// links that codec; a caller that does makes a view decoder of its functions (meshopt_view_decoder.h). Each is called only with
// arguments the codec accepts: element sizes, index counts and filter strides are checked first.
struct MeshoptCodec {
    int (*decodeVertexBuffer)(void* destination, std::size_t count, std::size_t size, const unsigned char* buffer,
                              std::size_t bufferSize);
    int (*decodeIndexBuffer)(void* destination, std::size_t count, std::size_t size, const unsigned char* buffer,
                             std::size_t bufferSize);
    int (*decodeIndexSequence)(void* destination, std::size_t count, std::size_t size, const unsigned char* buffer,
                               std::size_t bufferSize);
    void (*decodeFilterOct)(void* buffer, std::size_t count, std::size_t stride);
    void (*decodeFilterQuat)(void* buffer, std::size_t count, std::size_t stride);
    void (*decodeFilterExp)(void* buffer, std::size_t count, std::size_t stride);
};

}  // namespace Gltf::meshopt
