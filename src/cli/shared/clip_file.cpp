#include "cli/shared/clip_file.h"

#include <exception>
#include <system_error>
#include <utility>

#include "cli/shared/failure_text.h"
#include "cli/shared/meshopt_codec.h"
#include "cli/shared/name_list.h"
#include "gltf/parser.h"
#include "serialization/import/gather_extras.h"

namespace cli {
namespace {

std::string ParseFailure(const gltf::ParseResult& parsed) {
    switch (parsed.error) {
        case gltf::ParseError::TooLarge: return LoadErrorDetail(Serialization::LoadError::TooLarge);
        case gltf::ParseError::MissingExtension:
            return LoadErrorDetail(Serialization::LoadError::MissingExtension, parsed.missingExtension);
        case gltf::ParseError::UndecodableBufferView: return "its EXT_meshopt_compression data does not decode";
        default: return LoadErrorDetail(Serialization::LoadError::NotGltf, {}, parsed.fault.text);
    }
}

// The library's loading (the same budget and extras), with the parse options of a reader of other
// optimisers' files; `error` receives why it failed.
std::unique_ptr<Serialization::LoadedGLTF> Load(const std::filesystem::path& path, std::string& error,
                                                std::vector<std::string>& passedExtensions) {
    compressed_file::ReadResult content = compressed_file::ReadFile(path);
    if (content.error != compressed_file::ReadError::None) {
        error = LoadErrorDetail(Serialization::LoadErrorOf(content.error));
        return nullptr;
    }
    auto loaded = std::make_unique<Serialization::LoadedGLTF>();
    loaded->compression = content.compression;
    loaded->budget = budget::ResourceBudget::ForContent(content.bytes.size());
    Serialization::LoadedGLTF& target = *loaded;
    const gltf::ExtrasParseCallback gather = [&target](const gltf::JsonValue& extras, std::size_t index,
                                                       gltf::Category category) {
        Serialization::GatherExtras(target, extras, index, category);
    };
    const gltf::ParseOptions options{
        .acceptMeshQuantization = true, .passExtensionsOutsideAnimation = true, .meshoptCodec = LinkedMeshoptCodec()};
    gltf::ParseResult parsed = gltf::Parse(std::move(content.bytes), loaded->budget, gather, options);
    if (parsed.error != gltf::ParseError::None) {
        error = ParseFailure(parsed);
        return nullptr;
    }
    loaded->asset = std::move(parsed.asset);
    passedExtensions = std::move(parsed.passedExtensions);
    return loaded;
}

}  // namespace

ClipFile LoadClipFile(const std::filesystem::path& path) {
    ClipFile file;
    std::string detail;
    try {
        file.content = Load(path, detail, file.passedExtensions);
    } catch (const std::exception&) {
        detail = LoadErrorDetail(Serialization::LoadError::CannotRead);
    }
    if (!file.content) {
        file.error = "file could not be loaded (" + detail + ")";
        return file;
    }
    std::error_code sizeError;
    file.bytes = std::filesystem::file_size(path, sizeError);
    if (sizeError) {
        file.bytes = 0;
    }
    return file;
}

std::string PassedExtensionsNote(const ClipFile& file) {
    if (file.passedExtensions.empty()) {
        return {};
    }
    const bool one = file.passedExtensions.size() == 1;
    return "requires " + HumanNames(file.passedExtensions) + (one ? ", which touches" : ", which touch") +
           " no animation data: read without " + (one ? "it" : "them");
}

const char* CompressionName(compressed_file::Compression compression) {
    switch (compression) {
        case compressed_file::Compression::None: return "none";
        case compressed_file::Compression::Gzip: return "gzip";
        case compressed_file::Compression::Zlib: return "zlib";
    }
    return "unknown";
}

}  // namespace cli
