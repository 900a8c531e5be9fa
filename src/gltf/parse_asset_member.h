#pragma once
// The document-level rules checked before any collection is read.

#include <string>

#include "gltf/json_value.h"

#include "gltf/parser.h"

namespace gltf::parse {

// "asset" must be an object with a "version" string "<major>.<minor>" of major version 2; a
// "minVersion", when present, must be of the same form and not above 2.0.
ParseError CheckAssetMember(const JsonValue& root);

// No extension is implemented, so any listed under "extensionsRequired" refuses the document with
// MissingExtension; `firstRequired` then receives the first name listed (empty when the first entry is
// not a string).
ParseError CheckRequiredExtensions(const JsonValue& root, std::string& firstRequired);

}  // namespace gltf::parse
