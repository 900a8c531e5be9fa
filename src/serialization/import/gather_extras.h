#pragma once
// Collects the two extras keys later stages need while a file is parsed.

#include <cstddef>

#include "gltf/json_value.h"

#include "gltf/document.h"
#include "serialization/import/loaded_gltf.h"

namespace Serialization {

// Meshes: "targetNames", an array of strings, appended to the mesh's entry; a non-string element
// removes the entry. Nodes: "original_name", a string, replaces the node's entry. Extras of any other
// type, and keys of the wrong type, are ignored: glTF allows any value there.
void GatherExtras(LoadedGLTF& target, const gltf::JsonValue& extras, std::size_t objectIndex, gltf::Category category);

}  // namespace Serialization
