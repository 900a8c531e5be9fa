#pragma once
// What exactly a refused parse found wrong, for a reason a person can act on: its kind, for code that
// tells faults apart, and a phrase that names the place ("a JSON syntax error at line 3 column 14",
// "glTF 1.0 is not supported (only 2.0)", "node 3 lacks \"name\"").

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Gltf {

enum class FaultKind : std::uint8_t {
    None,
    EmptyFile,         // no bytes at all
    UnknownContent,    // neither the GLB magic nor JSON text
    GlbHeader,         // the GLB header's version or length field is wrong
    GlbTruncated,      // the file ends before the length the GLB header gives
    GlbChunk,          // a chunk header or length is wrong, or the first chunk is not JSON
    GlbBinaryChunk,    // the binary chunk is shorter than buffer 0
    JsonSyntax,        // the text is not JSON (or not valid UTF-8)
    JsonNumber,        // a number too large for a double
    JsonNotObject,     // the JSON is valid but its root is not an object, or more follows it
    AssetVersion,      // "asset" or its "version" missing, or a version other than 2.x
    MissingMember,     // an object lacks a member glTF requires
    WrongMember,       // a member is of the wrong type, or its value is out of range
    CallbackFailed,    // the extras callback failed
};

struct ParseFault {
    FaultKind kind = FaultKind::None;
    std::string text;  // empty for None
};

// Where a byte offset of a text lies, both counted from 1; columns count bytes.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};
TextPosition PositionOf(std::span<const std::byte> text, std::size_t offset);

// The singular of a top-level glTF collection's name ("nodes" gives "node", "meshes" "mesh"), as a
// reason names one of its objects; a name that is no collection is kept as it is.
std::string_view SingularName(std::string_view collection);

}  // namespace Gltf
