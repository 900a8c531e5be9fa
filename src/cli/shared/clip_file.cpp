/*
 * Loads a glTF file for the commands that read clips and puts into words what failed or was passed
 * over. LoadClipFile gives the importer ClipParseOptions, whose `mayPass` callback,
 * TouchesNoAnimationData, picks by name the required extensions that may be ignored;
 * PassedExtensionsNote later reports those the loaded file lists.
 */
#include "cli/shared/clip_file.h"

#include <utility>

#include "cli/shared/failure_text.h"
#include "cli/shared/meshopt_codec.h"
#include "cli/shared/name_list.h"
#include "serialization/import/gltf_import.h"

namespace Cli {

const Gltf::ParseOptions& ClipParseOptions() {
    // Built once, on the first call, and alive until the program ends, so callers may keep the
    // reference.
    static const Gltf::ParseOptions kOptions{
        .acceptMeshQuantization = true, .mayPass = TouchesNoAnimationData, .viewDecoder = LinkedMeshoptDecoder()};
    return kOptions;
}

bool TouchesNoAnimationData(std::string_view extension) {
    constexpr std::string_view kMaterialPrefix = "KHR_materials_";
    static constexpr std::string_view kNames[] = {
        "KHR_texture_basisu", "KHR_texture_transform",      "EXT_texture_webp",
        "EXT_texture_avif",   "KHR_draco_mesh_compression", "EXT_mesh_gpu_instancing",
    };
    // Any name with this prefix passes, while the names in the list must match exactly. `substr`
    // shortens itself for a name shorter than the prefix, which then simply compares unequal.
    if (extension.substr(0, kMaterialPrefix.size()) == kMaterialPrefix) {
        return true;
    }
    for (const std::string_view known : kNames) {
        if (extension == known) {
            return true;
        }
    }
    return false;
}

ClipFile LoadClipFile(const std::filesystem::path& path) {
    ClipFile file;
    Serialization::LoadError error = Serialization::LoadError::None;
    std::string missingExtension;
    std::string parseFault;
    file.content =
        Serialization::GLTFImport::LoadGLTF(path, ClipParseOptions(), &error, &missingExtension, &parseFault);
    if (!file.content) {
        // `error` is filled exactly when `content` is null, so either one tells whether the load
        // succeeded.
        file.error = "file could not be loaded (" + LoadErrorDetail(error, missingExtension, parseFault) + ")";
    }
    return file;
}

std::string PassedExtensionsNote(const Serialization::LoadedGLTF& file) {
    if (file.passedExtensions.empty()) {
        return {};
    }
    const bool one = file.passedExtensions.size() == 1;
    return "requires " + HumanNames(file.passedExtensions) + (one ? ", which touches" : ", which touch") +
           " no animation data: read without " + (one ? "it" : "them");
}

const char* CompressionName(CompressedFile::Compression compression) {
    switch (compression) {
        case CompressedFile::Compression::None: return "none";
        case CompressedFile::Compression::Gzip: return "gzip";
        case CompressedFile::Compression::Zlib: return "zlib";
    }
    return "unknown";
}

}  // namespace Cli
