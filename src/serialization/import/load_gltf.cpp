/*
 * Loads glTF content from a path or from memory into a LoadedGLTF. Each entry point gets
 * decompressed bytes from CompressedFile and hands them to Parse, which sets the budget, runs the
 * glTF parser and gathers extras on the way. Failure is a null result with the reason in `error`,
 * and standard exceptions are turned into CannotRead instead of leaving the loader.
 */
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

std::unique_ptr<LoadedGLTF> Parse(CompressedFile::ReadResult content, const Gltf::ParseOptions& options,
                                  LoadError* error, std::string* missingExtension, std::string* parseFault) {
    if (content.error != CompressedFile::ReadError::None) {
        Report(error, LoadErrorOf(content.error));
        return nullptr;
    }
    auto loaded = std::make_unique<LoadedGLTF>();
    loaded->compression = content.compression;
    loaded->source = std::move(content.source);
    // The budget follows the decompressed size, which must be taken before the bytes are moved
    // into the parser below.
    loaded->budget = Budget::ResourceBudget::ForContent(content.bytes.size());
    LoadedGLTF& target = *loaded;
    // Called while the parser runs, so extras go straight into the object that will be returned.
    // The callback holds a reference to it, so `loaded` has to keep the same object until
    // Gltf::Parse is done.
    const Gltf::ExtrasParseCallback gather = [&target](const Gltf::JsonValue& extras, std::size_t index,
                                                       Gltf::Category category) {
        GatherExtras(target, extras, index, category);
    };
    Gltf::ParseResult parsed = Gltf::Parse(std::move(content.bytes), loaded->budget, gather, options);
    switch (parsed.error) {
        case Gltf::ParseError::None: break;
        case Gltf::ParseError::TooLarge: Report(error, LoadError::TooLarge); return nullptr;
        case Gltf::ParseError::MissingExtension:
            Report(error, LoadError::MissingExtension);
            if (missingExtension != nullptr) {
                *missingExtension = std::move(parsed.missingExtension);
            }
            return nullptr;
        case Gltf::ParseError::UndecodableBufferView: Report(error, LoadError::UndecodableData); return nullptr;
        // The remaining parse errors all become NotGltf, and this is the one case that fills
        // `parseFault`; a caller should read that text only with this error.
        default:
            Report(error, LoadError::NotGltf);
            if (parseFault != nullptr) {
                *parseFault = std::move(parsed.fault.text);
            }
            return nullptr;
    }
    // Reached only on success: the failing cases above return null and drop the object along with
    // any extras already gathered.
    loaded->asset = std::move(parsed.asset);
    loaded->passedExtensions = std::move(parsed.passedExtensions);
    Report(error, LoadError::None);
    return loaded;
}

}  // namespace

// The switch has no default, so a compiler can warn when a new ReadError is not handled; the
// return after it covers a value outside the enumerators.
LoadError LoadErrorOf(CompressedFile::ReadError error) {
    switch (error) {
        case CompressedFile::ReadError::None: return LoadError::None;
        case CompressedFile::ReadError::CannotOpen:
        case CompressedFile::ReadError::ReadFailed:
        case CompressedFile::ReadError::OutOfMemory: return LoadError::CannotRead;
        case CompressedFile::ReadError::NotRegularFile: return LoadError::NotRegularFile;
        case CompressedFile::ReadError::TooLarge: return LoadError::TooLarge;
        case CompressedFile::ReadError::CorruptStream: return LoadError::CorruptCompression;
        case CompressedFile::ReadError::TooManyOpenFiles: return LoadError::TooManyOpenFiles;
    }
    return LoadError::CannotRead;
}

std::unique_ptr<LoadedGLTF> GLTFImport::LoadGLTF(const std::filesystem::path& path, const Gltf::ParseOptions& options,
                                                 LoadError* error, std::string* missingExtension,
                                                 std::string* parseFault) {
    try {
        std::unique_ptr<LoadedGLTF> loaded =
            Parse(CompressedFile::ReadFile(path), options, error, missingExtension, parseFault);
        if (loaded) {
            // With an error code the size query reports failure without throwing, so a file that
            // was read well is not lost because its size is unknown. On failure file_size returns
            // the largest uintmax_t, hence the reset to 0.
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

std::unique_ptr<LoadedGLTF> GLTFImport::LoadGLTFFromMemory(Budget::ByteBuffer content,
                                                           const Gltf::ParseOptions& options, LoadError* error,
                                                           std::string* missingExtension, std::string* parseFault) {
    try {
        // Taken before the move, and so the size as handed in: for compressed content, the
        // compressed size.
        const std::uintmax_t storedBytes = content.size();
        std::unique_ptr<LoadedGLTF> loaded =
            Parse(CompressedFile::Decode(std::move(content)), options, error, missingExtension, parseFault);
        if (loaded) {
            loaded->storedBytes = storedBytes;
        }
        return loaded;
    } catch (const std::exception&) {
        Report(error, LoadError::CannotRead);
        return nullptr;
    }
}

std::unique_ptr<LoadedGLTF> GLTFImport::LoadGLTFFromMemory(std::span<const std::byte> content,
                                                           const Gltf::ParseOptions& options, LoadError* error,
                                                           std::string* missingExtension, std::string* parseFault) {
    // Copies the bytes because the overload called here takes ownership of its buffer. The copy
    // can itself run out of memory before that overload's own handler is entered, so it needs this
    // one.
    try {
        return LoadGLTFFromMemory(Budget::ByteBuffer(content.begin(), content.end()), options, error, missingExtension,
                                  parseFault);
    } catch (const std::exception&) {
        Report(error, LoadError::CannotRead);
        return nullptr;
    }
}

}  // namespace Serialization
