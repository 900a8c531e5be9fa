#pragma once
// The model a preview is built on, read whole and its JSON parsed into an editable document that
// keeps every member as written. The document's memory is charged to the model's own budget, so a
// small hostile model cannot grow into gigabytes; nesting is bounded so that writing the edited
// document back (which recurses) cannot run out of stack.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "budget/byte_buffer.h"
#include "budget/resource_budget.h"
#include "gltf/document.h"
#include "gltf/json_budget_allocator.h"
#include "gltf/json_value.h"

namespace Cli {

using PreviewJsonDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, Gltf::JsonPool, Gltf::JsonBudgetAllocator>;

// Objects and arrays nested deeper than this refuse the model; real files stay below a dozen levels.
inline constexpr std::size_t kMostModelNesting = 256;

class ModelFile {
public:
    ModelFile(const ModelFile&) = delete;
    ModelFile& operator=(const ModelFile&) = delete;

    // The file as read (decompressed when it was stored gzip or zlib).
    const Budget::ByteBuffer& Bytes() const { return bytes_; }
    // The GLB binary chunk inside Bytes(); absent for JSON text and for a GLB without one.
    const std::optional<Gltf::SourceRange>& BinaryChunk() const { return binaryChunk_; }
    PreviewJsonDocument& Json() { return document_; }
    const PreviewJsonDocument& Json() const { return document_; }
    Gltf::JsonPool& Allocator() { return pool_; }
    Budget::ResourceBudget& Budget() { return budget_; }

private:
    friend struct ModelFileReader;
    explicit ModelFile(Budget::ByteBuffer bytes);

    Budget::ByteBuffer bytes_;
    std::optional<Gltf::SourceRange> binaryChunk_;
    Budget::ResourceBudget budget_;
    Gltf::JsonBudgetAllocator allocator_;
    Gltf::JsonPool pool_;
    PreviewJsonDocument document_;
};

struct ModelFileResult {
    std::unique_ptr<ModelFile> model;  // empty on failure
    std::string error;                 // why, for the report
};

// Reads and parses `path`: JSON text or GLB, plain, gzip or zlib, whose JSON is one object in which
// "accessors", "animations", "bufferViews", "buffers", "images", "meshes" and "nodes" are arrays when
// present.
ModelFileResult ReadModelFile(const std::filesystem::path& path);

}  // namespace Cli
