#pragma once
// A glTF file loaded for inspection, comparison or as a preview's clip, with its size as stored. Unlike
// the library, these read what other optimisers write: KHR_mesh_quantization, EXT_meshopt_compression
// (where the command has the codec) and, passed with a note, required extensions that touch no
// animation data.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "serialization/import/loaded_gltf.h"

namespace cli {

struct ClipFile {
    std::unique_ptr<Serialization::LoadedGLTF> content;  // empty when the file could not be loaded
    std::uintmax_t bytes = 0;
    std::string error;  // why it could not be loaded
    // Required extensions the file was read without, as it lists them; charged to its budget.
    std::vector<std::string> passedExtensions;
};

ClipFile LoadClipFile(const std::filesystem::path& path);

// "requires KHR_texture_basisu, which touches no animation data: read without it" (the list cut short
// when long), or empty when the file was read with every extension it requires.
std::string PassedExtensionsNote(const ClipFile& file);

const char* CompressionName(compressed_file::Compression compression);

}  // namespace cli
