#pragma once
// One parser per top-level collection the document model holds. Each reads root's member of that
// name into `out`, type-checking every member it reads; indices between objects are not checked.

#include <vector>

#include "gltf/json_value.h"

#include "gltf/document.h"
#include "gltf/parse_object_array.h"
#include "gltf/parser.h"

namespace Gltf::Parsing {

// Data URIs are decoded (and cut to byteLength); any other URI is kept without bytes.
ParseError ParseBuffers(const JsonValue& root, ParseContext& context, std::vector<Buffer>& out);
ParseError ParseBufferViews(const JsonValue& root, ParseContext& context, std::vector<BufferView>& out);
ParseError ParseAccessors(const JsonValue& root, ParseContext& context, std::vector<Accessor>& out);
ParseError ParseAnimations(const JsonValue& root, ParseContext& context, std::vector<Animation>& out);
ParseError ParseMeshes(const JsonValue& root, ParseContext& context, std::vector<Mesh>& out);
// A "matrix" is decomposed into translation, rotation and scale.
ParseError ParseNodes(const JsonValue& root, ParseContext& context, std::vector<Node>& out);

}  // namespace Gltf::Parsing
