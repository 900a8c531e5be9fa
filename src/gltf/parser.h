#pragma once
// Parses glTF 2.0 (JSON text or the GLB container) held in memory into the document model.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gltf/json_value.h"

#include "budget/resource_budget.h"
#include "gltf/document.h"

namespace gltf {

enum class ParseError {
    None,
    InvalidFileData,        // neither the GLB magic nor an opening brace within the first four bytes
    InvalidGlb,             // container header, lengths or chunk order wrong, or a binary chunk shorter than buffer 0
    InvalidJson,            // not valid JSON, or the root is not an object
    InvalidOrMissingAsset,  // "asset" missing, or its "version" absent or unsupported
    MissingExtension,       // "extensionsRequired" lists an extension this parser does not implement
    InvalidGltf,            // a member of a parsed category is missing, of the wrong type or out of range
    UnsupportedComponentType,  // double-precision accessors (5130) are not accepted
    OutOfMemory,            // memory ran out while parsing
    TooLarge,               // the document or its model would pass the file's budget
    CallbackFailed,         // the extras callback threw
};

// Called once for each object of a parsed category whose JSON has an "extras" member, whatever type
// that member has, in collection order (buffers, buffer views, accessors, animations, meshes, nodes)
// and index order. It should not throw; if it does, parsing stops with CallbackFailed (OutOfMemory for
// std::bad_alloc, TooLarge for budget::BudgetExceeded).
using ExtrasParseCallback = std::function<void(const JsonValue& extras, std::size_t objectIndex, Category category)>;

struct ParseResult {
    ParseError error = ParseError::None;
    Asset asset;
    // MissingExtension: the first extension "extensionsRequired" lists, so a refusal can name it
    // (empty when that entry is not a string).
    std::string missingExtension;
};

// Parses the given file content. The bytes are moved into the result's Asset::sourceBytes when the
// GLB binary chunk refers to them, so the chunk is never copied. Only buffers, buffer views,
// accessors, animations, meshes and nodes are read; the JSON as a whole must still be valid. Data
// URIs are decoded; external buffer files are not read.
// The JSON document is charged to `budget` while it exists and given back before returning; the
// document model (its collections, names, number lists and decoded data) stays charged unless the
// parse fails. A charge the budget refuses ends the parse with TooLarge.
ParseResult Parse(std::vector<std::byte> bytes, budget::ResourceBudget& budget, const ExtrasParseCallback& extras = {});
// The same with the budget of content of this size (ResourceBudget::ForContent).
ParseResult Parse(std::vector<std::byte> bytes, const ExtrasParseCallback& extras = {});

const char* ParseErrorName(ParseError error);

}  // namespace gltf
