#pragma once
// Puts the preview's animation into the model's JSON: its keys go into the binary chunk behind one new
// buffer view, each key list gets an accessor (32-bit floats; key times bounded by their first and last
// time), and the animation becomes the model's first, its own animations following in their order.

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "cli/preview/preview_channel.h"
#include "cli/preview/preview_model_file.h"
#include "cli/preview/preview_model_nodes.h"

namespace Cli {

// The channels of every list, in order, target distinct nodes and paths of `model`; nodes among them that hold a
// "matrix" get the translation, rotation and scale it decomposes into instead, since glTF animates only those. Every
// sampler is linear. `binary` holds the chunk so far and gets the keys appended.
void AddPreviewAnimation(ModelFile& model, const ModelNodes& nodes,
                         std::initializer_list<std::span<const PreviewChannel>> channelLists, std::string_view name,
                         std::vector<std::byte>& binary);

}  // namespace Cli
