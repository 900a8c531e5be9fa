#pragma once
// Tells GLB from JSON text by the first bytes, and locates the chunks of a GLB container.

#include <cstddef>
#include <optional>
#include <span>

#include "gltf/document.h"
#include "gltf/parser.h"

namespace Gltf::Parsing {

enum class ContentKind { Glb, Json, Unknown };

// GLB: the "glTF" magic and at least 13 bytes. JSON: an opening brace among the first four bytes
// (which leaves room for a UTF-8 byte-order mark or a little whitespace).
ContentKind DetectContent(std::span<const std::byte> bytes);

// Why content DetectContent finds Unknown is not glTF: empty, a GLB header alone (naming its wrong
// field when it has one), a JSON root that is not an object, or neither.
ParseFault DescribeUnknownContent(std::span<const std::byte> bytes);

// Where the chunks lie inside the file; both ranges are inside the container's declared length.
struct GlbLayout {
    SourceRange json;
    // The binary chunk, when it is the second chunk.
    std::optional<SourceRange> binary;
};

struct [[nodiscard]] GlbReadResult {
    ParseError error = ParseError::None;
    ParseFault fault;  // what is wrong, when error is InvalidGlb
    GlbLayout layout;
};

// Header magic and version 2, a total length between the header size and the file size, a first
// chunk of type JSON, and every chunk inside the total length. Chunks after the binary one, or of
// unknown type, are skipped.
GlbReadResult ReadGlbLayout(std::span<const std::byte> bytes);

}  // namespace Gltf::Parsing
