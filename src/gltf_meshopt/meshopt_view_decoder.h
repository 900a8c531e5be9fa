#pragma once
// The parse option that decodes EXT_meshopt_compression buffer views with a codec the caller links.

#include "gltf/parser.h"
#include "gltf_meshopt/meshopt_compression.h"

namespace Gltf::meshopt {

// Reads the document's EXT_meshopt_compression objects and decodes the views that animations read
// (meshopt_decode.h) with `codec`, which must outlive every parse given the decoder. A document that
// requires the extension is read with it.
BufferViewDecoder ViewDecoder(const MeshoptCodec& codec);

}  // namespace Gltf::meshopt
