#pragma once
// The meshoptimizer library's decoders, for reading EXT_meshopt_compression in the files inspect and
// compare load and in preview's clip.

#include "gltf/parser.h"

namespace Cli {

// The view decoder of EXT_meshopt_compression over the library's functions. Null when the command is
// built without the library (the Windows build: Debian ships it for Linux only), so such files are
// refused, naming the extension.
const Gltf::BufferViewDecoder* LinkedMeshoptDecoder();

}  // namespace Cli
