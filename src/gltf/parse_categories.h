#pragma once
// One parser per top-level collection the document model holds. Each reads root's member of that
// name into `out`, type-checking every member it reads; indices between objects are not checked.

#include <vector>

#include <rapidjson/document.h>

#include "gltf/document.h"
#include "gltf/parser.h"

namespace gltf::parse {

// Data URIs are decoded (and cut to byteLength); any other URI is kept without bytes.
ParseError ParseBuffers(const rapidjson::Value& root, const ExtrasParseCallback& extras, std::vector<Buffer>& out);
ParseError ParseBufferViews(const rapidjson::Value& root, const ExtrasParseCallback& extras, std::vector<BufferView>& out);
ParseError ParseAccessors(const rapidjson::Value& root, const ExtrasParseCallback& extras, std::vector<Accessor>& out);
ParseError ParseAnimations(const rapidjson::Value& root, const ExtrasParseCallback& extras, std::vector<Animation>& out);
ParseError ParseMeshes(const rapidjson::Value& root, const ExtrasParseCallback& extras, std::vector<Mesh>& out);
// A "matrix" is decomposed into translation, rotation and scale.
ParseError ParseNodes(const rapidjson::Value& root, const ExtrasParseCallback& extras, std::vector<Node>& out);

}  // namespace gltf::parse
