#pragma once
// Parses glTF 2.0 (JSON text or the GLB container) held in memory into the document model.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gltf/json_value.h"

#include "budget/byte_buffer.h"
#include "budget/resource_budget.h"
#include "gltf/document.h"
#include "gltf/parse_fault.h"

namespace Gltf {

enum class [[nodiscard]] ParseError {
    None,
    InvalidFileData,        // neither the GLB magic nor an opening brace within the first four bytes
    InvalidGlb,             // container header, lengths or chunk order wrong, or a binary chunk shorter than buffer 0
    InvalidJson,            // not valid JSON, or the root is not an object
    InvalidOrMissingAsset,  // "asset" missing, or its "version" absent or unsupported
    MissingExtension,       // "extensionsRequired" lists an extension the parse options do not accept
    InvalidGltf,            // a member of a parsed category is missing, of the wrong type or out of range
    UnsupportedComponentType,  // double-precision accessors (5130) are not accepted
    OutOfMemory,            // memory ran out while parsing
    TooLarge,               // the document or its model would pass the file's budget
    CallbackFailed,         // the extras callback threw
    UndecodableBufferView,  // the view decoder rejected a compressed buffer view's bytes
};

// The enumerators' names, in their order, for messages that name an error.
inline constexpr std::array kParseErrorNames{"None",
                                             "InvalidFileData",
                                             "InvalidGlb",
                                             "InvalidJson",
                                             "InvalidOrMissingAsset",
                                             "MissingExtension",
                                             "InvalidGltf",
                                             "UnsupportedComponentType",
                                             "OutOfMemory",
                                             "TooLarge",
                                             "CallbackFailed",
                                             "UndecodableBufferView"};
static_assert(kParseErrorNames.size() == static_cast<std::size_t>(ParseError::UndecodableBufferView) + 1,
              "every ParseError has a name");
// A value cast from outside the enumerators is named "Unknown" rather than read past the table.
inline const char* ErrorName(ParseError error) {
    const auto index = static_cast<std::size_t>(error);
    return index < kParseErrorNames.size() ? kParseErrorNames[index] : "Unknown";
}

// Decodes the compressed buffer views of one extension, for a caller that links its codec (the library
// links none). `read` takes the views' declarations from the document while the parser holds it and
// may set `decoding`, which runs once the asset holds the file's bytes (compressed bytes may lie in the
// binary chunk). Both charge what they hold to the budget; an error either returns ends the parse.
struct BufferViewDecoder {
    using Decoding = std::function<ParseError(Budget::ResourceBudget& budget, Asset& asset)>;
    std::string_view extension;  // its name, in "extensionsRequired" and a view's "extensions"
    std::function<ParseError(const JsonValue& root, Budget::ResourceBudget& budget, Decoding& decoding)> read;
};

// Which required extensions a parse reads. The defaults are the library's: any extension listed under
// "extensionsRequired" refuses the document.
struct ParseOptions {
    // KHR_mesh_quantization: its normalised and integer accessors read as any accessor does.
    bool acceptMeshQuantization = false;
    // Extensions the document may be read without, because they touch no animation data; null: none.
    // ParseResult::passedExtensions names those it was read without.
    std::function<bool(std::string_view extension)> mayPass;
    // The views of `viewDecoder->extension` are decoded by it, whether or not the document requires the
    // extension. Null refuses a document that requires one and leaves compressed views to their
    // fallback buffers.
    const BufferViewDecoder* viewDecoder = nullptr;
};

// Called once for each object of a parsed category whose JSON has an "extras" member, whatever type
// that member has, in collection order (buffers, buffer views, accessors, animations, meshes, nodes)
// and index order. It should not throw; if it does, parsing stops with CallbackFailed (OutOfMemory for
// std::bad_alloc, TooLarge for Budget::BudgetExceeded).
using ExtrasParseCallback = std::function<void(const JsonValue& extras, std::size_t objectIndex, Category category)>;

struct [[nodiscard]] ParseResult {
    ParseError error = ParseError::None;
    Asset asset;
    // MissingExtension: the first extension "extensionsRequired" lists that the options do not accept,
    // so a refusal can name it (empty when that entry is not a string).
    std::string missingExtension;
    // InvalidFileData, InvalidGlb, InvalidJson, InvalidOrMissingAsset, InvalidGltf and CallbackFailed:
    // what exactly is wrong, and where.
    ParseFault fault;
    // The required extensions the document was read without (ParseOptions::mayPass),
    // in the order listed; charged to the budget with the model.
    std::vector<std::string> passedExtensions;
};

// Parses the given file content. The bytes are moved into the result's Asset::sourceBytes when the
// GLB binary chunk refers to them, so the chunk is never copied. Only buffers, buffer views,
// accessors, animations, meshes and nodes are read; the JSON as a whole must still be valid. Data
// URIs are decoded; external buffer files are not read. With a view decoder in `options`, it decodes
// the compressed buffer views it reads (into buffers appended after the file's own).
// The JSON document is charged to `budget` while it exists and given back before returning; the
// document model (its collections, names, number lists and decoded data) stays charged unless the
// parse fails. A charge the budget refuses ends the parse with TooLarge.
ParseResult Parse(Budget::ByteBuffer bytes, Budget::ResourceBudget& budget, const ExtrasParseCallback& extras = {},
                  const ParseOptions& options = {});
// The same with the budget of content of this size (ResourceBudget::ForContent), without extras.
ParseResult Parse(Budget::ByteBuffer bytes);
// The same on a copy of `bytes`.
ParseResult Parse(std::span<const std::byte> bytes, Budget::ResourceBudget& budget,
                  const ExtrasParseCallback& extras = {}, const ParseOptions& options = {});
ParseResult Parse(std::span<const std::byte> bytes);

}  // namespace Gltf
