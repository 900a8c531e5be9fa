#pragma once
// A glTF file loaded for inspection or comparison, with its size as stored.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "serialization/import/loaded_gltf.h"

namespace cli {

struct ClipFile {
    std::unique_ptr<Serialization::LoadedGLTF> content;  // empty when the file could not be loaded
    std::uintmax_t bytes = 0;
    std::string error;  // why it could not be loaded
};

ClipFile LoadClipFile(const std::filesystem::path& path);

const char* CompressionName(compressed_file::Compression compression);

}  // namespace cli
