#pragma once
// A glTF file loaded for inspection, comparison or as a preview's clip. Unlike the library, these read
// what other optimisers write: KHR_mesh_quantization, EXT_meshopt_compression (where the command has
// the codec) and, passed with a note, required extensions that touch no animation data.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "gltf/parser.h"
#include "serialization/import/loaded_gltf.h"

namespace Cli {

struct ClipFile {
    std::unique_ptr<Serialization::LoadedGLTF> content;  // empty when the file could not be loaded
    std::string error;  // why it could not be loaded
};

// The parse options of a reader of other optimisers' files.
const Gltf::ParseOptions& ClipParseOptions();

// Whether a required extension changes only textures, materials, or how meshes are stored or drawn: no
// node transform, sampler, accessor an animation reads or buffer view of one depends on it.
bool TouchesNoAnimationData(std::string_view extension);

ClipFile LoadClipFile(const std::filesystem::path& path);

// "requires KHR_texture_basisu, which touches no animation data: read without it" (the list cut short
// when long), or empty when the file was read with every extension it requires.
std::string PassedExtensionsNote(const Serialization::LoadedGLTF& file);

const char* CompressionName(CompressedFile::Compression compression);

}  // namespace Cli
