#pragma once
// The preview as GLB bytes: the edited JSON and the binary chunk built for it.

#include <cstddef>
#include <optional>
#include <vector>

#include "cli/preview/preview_model_file.h"

namespace Cli {

// `model` has one buffer (EmbedModelResources). Sets its "byteLength" to the chunk's, writes the JSON compactly (every
// member in its order, numbers as exactly as parsed) and assembles the container in `binary`'s own storage. Empty when
// the GLB would not fit its 32-bit length field.
std::optional<std::vector<std::byte>> AssemblePreviewGlb(ModelFile& model, std::vector<std::byte> binary);

}  // namespace Cli
