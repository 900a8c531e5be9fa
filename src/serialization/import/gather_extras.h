#pragma once
// Collects the extras key of nodes later stages need while a file is parsed (a mesh's target names are
// the glTF layer's own: Gltf::Mesh::targetNames).

#include <cstddef>

#include "gltf/json_value.h"

#include "gltf/document.h"
#include "serialization/import/loaded_gltf.h"

namespace Serialization {

// Nodes: "original_name", a string, replaces the node's entry. Extras of any other type, other
// categories, and keys of the wrong type, are ignored: glTF allows any value there.
void GatherExtras(LoadedGLTF& target, const Gltf::JsonValue& extras, std::size_t objectIndex, Gltf::Category category);

}  // namespace Serialization
