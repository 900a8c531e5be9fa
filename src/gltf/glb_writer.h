#pragma once
// Serialises the document model into a GLB file: a JSON chunk and one binary chunk holding buffer 0.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "gltf/document.h"

namespace Gltf {

enum class [[nodiscard]] WriteError {
    None,
    TooManyBuffers,     // a GLB holds at most one buffer, as its binary chunk
    BufferWithoutBytes,
    TooLarge,           // the total length does not fit the GLB header's 32-bit length field
    NonFiniteNumber,    // JSON cannot hold NaN or infinity
    InvalidUtf8,        // the generator, a name, an attribute name or a target name is not valid UTF-8
    UnknownEnumValue,   // an enumeration field holds a value outside its enumeration
    OutOfMemory,
};

struct [[nodiscard]] WriteResult {
    WriteError error = WriteError::None;
    std::vector<std::byte> bytes;
};

// Writes "asset" with the given generator and version "2.0", then the non-empty collections with the
// members the files this system writes hold, and no others:
//   accessors: buffer view, byte offset, component type, count, type, max, min
//   animations: channels (sampler, target node and path), samplers (input, output), name
//   buffer views: buffer, byte offset, byte length
//   meshes: primitives (attributes), name, and {"targetNames":[...]} as extras when meshTargetNames
//     is not empty
//   nodes: name, mesh, translation, rotation
// Every other member of the model (sparse storage, strides, interpolation, scales, ...) is not looked
// at. Byte offsets of 0 and identity translations and rotations are left out. Buffer 0, the only one
// allowed, becomes the binary chunk (also when it is empty) and is written as its byte length alone,
// without "uri". On an error the bytes are empty.
WriteResult WriteGlb(const Asset& asset, const std::string& generator,
                     std::span<const std::string> meshTargetNames = {});

// The same bytes, built inside buffer 0's own byte vector when it holds one, so that the binary data
// is never held twice. On success that buffer is left without bytes; on an error before the GLB is
// assembled the asset is unchanged.
WriteResult WriteGlbConsumingBuffer(Asset& asset, const std::string& generator,
                                    std::span<const std::string> meshTargetNames = {});

}  // namespace Gltf
