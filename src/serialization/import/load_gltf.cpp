#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include "gltf/parser.h"
#include "serialization/import/gather_extras.h"
#include "serialization/import/gltf_import.h"

namespace Serialization {
namespace {

void Report(LoadError* error, LoadError value) {
    if (error != nullptr) {
        *error = value;
    }
}

std::unique_ptr<LoadedGLTF> Parse(compressed_file::ReadResult content, const gltf::ParseOptions& options,
                                  LoadError* error, std::string* missingExtension, std::string* parseFault) {
    if (content.error != compressed_file::ReadError::None) {
        Report(error, LoadErrorOf(content.error));
        return nullptr;
    }
    auto loaded = std::make_unique<LoadedGLTF>();
    loaded->compression = content.compression;
    loaded->source = std::move(content.source);
    loaded->budget = budget::ResourceBudget::ForContent(content.bytes.size());
    LoadedGLTF& target = *loaded;
    const gltf::ExtrasParseCallback gather = [&target](const gltf::JsonValue& extras, std::size_t index,
                                                       gltf::Category category) {
        GatherExtras(target, extras, index, category);
    };
    gltf::ParseResult parsed = gltf::Parse(std::move(content.bytes), loaded->budget, gather, options);
    switch (parsed.error) {
        case gltf::ParseError::None: break;
        case gltf::ParseError::TooLarge: Report(error, LoadError::TooLarge); return nullptr;
        case gltf::ParseError::MissingExtension:
            Report(error, LoadError::MissingExtension);
            if (missingExtension != nullptr) {
                *missingExtension = std::move(parsed.missingExtension);
            }
            return nullptr;
        case gltf::ParseError::UndecodableBufferView: Report(error, LoadError::UndecodableData); return nullptr;
        default:
            Report(error, LoadError::NotGltf);
            if (parseFault != nullptr) {
                *parseFault = std::move(parsed.fault.text);
            }
            return nullptr;
    }
    loaded->asset = std::move(parsed.asset);
    loaded->passedExtensions = std::move(parsed.passedExtensions);
    Report(error, LoadError::None);
    return loaded;
}

}  // namespace

LoadError LoadErrorOf(compressed_file::ReadError error) {
    switch (error) {
        case compressed_file::ReadError::None: return LoadError::None;
        case compressed_file::ReadError::CannotOpen:
        case compressed_file::ReadError::ReadFailed:
        case compressed_file::ReadError::OutOfMemory: return LoadError::CannotRead;
        case compressed_file::ReadError::NotRegularFile: return LoadError::NotRegularFile;
        case compressed_file::ReadError::TooLarge: return LoadError::TooLarge;
        case compressed_file::ReadError::CorruptStream: return LoadError::CorruptCompression;
        case compressed_file::ReadError::TooManyOpenFiles: return LoadError::TooManyOpenFiles;
    }
    return LoadError::CannotRead;
}

std::unique_ptr<LoadedGLTF> GLTFImport::LoadGLTF(const std::filesystem::path& path, const gltf::ParseOptions& options,
                                                 LoadError* error, std::string* missingExtension,
                                                 std::string* parseFault) {
    try {
        std::unique_ptr<LoadedGLTF> loaded =
            Parse(compressed_file::ReadFile(path), options, error, missingExtension, parseFault);
        if (loaded) {
            std::error_code sizeError;
            loaded->storedBytes = std::filesystem::file_size(path, sizeError);
            if (sizeError) {
                loaded->storedBytes = 0;
            }
        }
        return loaded;
    } catch (const std::exception&) {
        Report(error, LoadError::CannotRead);
        return nullptr;
    }
}

std::unique_ptr<LoadedGLTF> GLTFImport::LoadGLTFFromMemory(std::vector<std::byte> content,
                                                           const gltf::ParseOptions& options, LoadError* error,
                                                           std::string* missingExtension, std::string* parseFault) {
    try {
        const std::uintmax_t storedBytes = content.size();
        std::unique_ptr<LoadedGLTF> loaded =
            Parse(compressed_file::Decode(std::move(content)), options, error, missingExtension, parseFault);
        if (loaded) {
            loaded->storedBytes = storedBytes;
        }
        return loaded;
    } catch (const std::exception&) {
        Report(error, LoadError::CannotRead);
        return nullptr;
    }
}

}  // namespace Serialization
