/*
 * Loads a glTF file and turns a failure into text in the result, while a failure to read the
 * stored size only leaves that size at 0.
 */
#include "cli/clip_file.h"

#include <system_error>

#include "cli/failure_text.h"
#include "serialization/import/gltf_import.h"

namespace cli {

ClipFile LoadClipFile(const std::filesystem::path& path) {
    ClipFile file;
    Serialization::LoadError error = Serialization::LoadError::None;
    std::string missingExtension;
    file.content = Serialization::GLTFImport::LoadGLTF(path, &error, &missingExtension);
    if (!file.content) {
        file.error = "file could not be loaded";
        // The detail may be empty, in which case the general message stands without brackets.
        if (const std::string detail = LoadErrorDetail(error, missingExtension); !detail.empty()) {
            file.error += " (" + detail + ")";
        }
        return file;
    }
    std::error_code sizeError;
    file.bytes = std::filesystem::file_size(path, sizeError);
    // On failure file_size returns the largest possible value, which would otherwise pass for a
    // real size.
    if (sizeError) {
        file.bytes = 0;
    }
    return file;
}

const char* CompressionName(compressed_file::Compression compression) {
    switch (compression) {
        case compressed_file::Compression::None: return "none";
        case compressed_file::Compression::Gzip: return "gzip";
        case compressed_file::Compression::Zlib: return "zlib";
    }
    // Reached only by a value outside the listed enumerators.
    return "unknown";
}

}  // namespace cli
