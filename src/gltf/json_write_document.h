#pragma once
// The JSON chunk of a GLB: the asset's objects as compact glTF JSON, default values left out.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "gltf/document.h"
#include "gltf/glb_writer.h"
#include "gltf/json_write_allocator.h"

namespace Gltf {

// Appends the JSON text of the asset to out, as WriteGlb describes it. The asset's buffers are not
// looked at: one buffer of embeddedBufferLength bytes is written when that is set, none otherwise. On
// an error, out holds an incomplete text that must be discarded.
WriteError WriteDocumentJson(const Asset& asset, const std::string& generator,
                             std::optional<std::size_t> embeddedBufferLength,
                             std::span<const std::string> meshTargetNames, JsonTextBuffer& out);

}  // namespace Gltf
