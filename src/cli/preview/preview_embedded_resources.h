#pragma once
// Gathers everything the model's buffers and images hold into the one binary chunk of a GLB: a GLB
// model's own chunk first, then every other buffer (decoded data URIs, external files) and every image
// given by URI, each at a 4-byte aligned offset. The JSON follows: buffer views point into the chunk
// (their "buffer" 0, "byteOffset" moved by where their buffer landed), each image given by URI gets a
// buffer view of its own and a "mimeType" in place of its "uri", and "buffers" becomes the first
// buffer alone, without a "uri" (the other buffers' names and extras are dropped with them).

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/preview/preview_model_file.h"

namespace Cli {

// The largest binary chunk a GLB can carry beside a JSON chunk: its total length is 32-bit.
inline constexpr std::size_t kMostBinaryBytes = std::size_t{0xFFFFFFFFu} - (std::size_t{64} << 20);

// Appends the chunk's bytes to `binary` (empty on entry) and rewrites the model's JSON (as ReadModelFile
// checked it). External files are read as ResolveResourceUri allows, relative to `modelDirectory`, and
// refused when `output`, where the preview goes, would replace them. Returns why the model's resources
// could not be gathered, or an empty text.
std::string EmbedModelResources(ModelFile& model, const std::filesystem::path& modelDirectory,
                                const std::filesystem::path& output, std::vector<std::byte>& binary);

// Pads `binary` with zeros to a multiple of four bytes.
void AlignToFour(std::vector<std::byte>& binary);

}  // namespace Cli
