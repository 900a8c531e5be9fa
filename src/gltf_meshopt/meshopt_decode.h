#pragma once
// Decodes the EXT_meshopt_compression buffer views that animations read.

#include <span>

#include "budget/resource_budget.h"
#include "gltf/document.h"
#include "gltf_meshopt/meshopt_compression.h"
#include "gltf/parser.h"

namespace Gltf::meshopt {

// Decodes each compressed view that an animation sampler's accessor reads (its buffer view, or the views
// of its sparse indices and values) into a buffer of its own, appended to asset.buffers, and points
// the view at it. The view's own buffer (a fallback, which may be a placeholder without bytes) is
// never read. Views nothing in an animation reads are left as they are, and so is a view whose
// compressed bytes lie in a buffer that carries none (an external file).
//
// The decoded bytes are charged to `budget` before they are allocated. InvalidGltf when a view's
// declaration breaks the extension's rules: an element size the mode does not allow (a multiple of 4
// up to 256 for ATTRIBUTES, 2 or 4 for TRIANGLES and INDICES), a TRIANGLES count that is not a multiple
// of 3, a filter on indices or on elements of a size it does not take (OCTAHEDRAL 4 or 8, QUATERNION
// 8), count × byteStride other than the view's byteLength, or compressed bytes that run past their
// buffer. UndecodableBufferView when the codec rejects the compressed bytes.
ParseError DecodeMeshoptViews(std::span<const MeshoptCompression> compressions, const MeshoptCodec& codec,
                              Budget::ResourceBudget& budget, Asset& asset);

}  // namespace Gltf::meshopt
