#pragma once
// Reads the EXT_meshopt_compression objects of a document's buffer views.

#include <vector>

#include "gltf/json_value.h"

#include "budget/resource_budget.h"
#include "gltf_meshopt/meshopt_compression.h"
#include "gltf/parser.h"

namespace Gltf::meshopt {

// One entry per buffer view that has the extension, in view order, charged to `budget`. A view
// without an "extensions" object, or whose "extensions" lacks the member, has no entry. InvalidGltf
// when a member is of the wrong type, a required one ("buffer", "byteLength", "byteStride", "count",
// "mode") is absent, or "mode" or "filter" names no value of the extension.
ParseError ParseMeshoptCompression(const JsonValue& root, Budget::ResourceBudget& budget,
                                   std::vector<MeshoptCompression>& out);

}  // namespace Gltf::meshopt
