#pragma once
// Serialises the document model into a GLB file: a JSON chunk and one binary chunk holding buffer 0.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gltf/document.h"

namespace gltf {

// Returns the JSON text of an object's "extras" member, or nothing for no extras. The text must be
// one valid JSON value; the writer re-checks it and fails rather than write invalid JSON. It should
// not throw; if it does, writing stops with CallbackFailed (OutOfMemory for std::bad_alloc).
using ExtrasWriteCallback = std::function<std::optional<std::string>(std::size_t objectIndex, Category category)>;

enum class WriteError {
    None,
    TooManyBuffers,     // a GLB holds at most one buffer, as its binary chunk
    BufferWithoutBytes,
    TooLarge,           // the total length does not fit the GLB header's 32-bit length field
    NonFiniteNumber,    // JSON cannot hold NaN or infinity
    InvalidExtras,      // the extras callback returned text that is not one JSON value
    InvalidUtf8,        // the generator, a name or an attribute name is not valid UTF-8
    UnknownEnumValue,   // an enumeration field holds a value outside its enumeration
    CallbackFailed,     // the extras callback threw
    OutOfMemory,
};

struct WriteResult {
    WriteError error = WriteError::None;
    std::vector<std::byte> bytes;
};

// Writes "asset" with the given generator and version "2.0", then the non-empty collections.
// Default values are left out: identity node transforms, LINEAR interpolation, byte offsets of 0,
// normalized false, primitive mode triangles. Buffer 0, the only one allowed, becomes the binary
// chunk (also when it is empty) and is written as its byte length alone, without "uri". The extras
// callback is asked once for every accessor, animation, buffer, buffer view, mesh and node written.
// On an error the bytes are empty.
WriteResult WriteGlb(const Asset& asset, const std::string& generator, const ExtrasWriteCallback& extras = {});

// The same bytes, built inside buffer 0's own byte vector when it holds one, so that the binary data
// is never held twice. On success that buffer is left without bytes; on an error before the GLB is
// assembled the asset is unchanged.
WriteResult WriteGlbConsumingBuffer(Asset& asset, const std::string& generator, const ExtrasWriteCallback& extras = {});

}  // namespace gltf
