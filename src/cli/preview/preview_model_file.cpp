/*
 * Reads a model file into a ModelFile: the bytes first, then, for a GLB, the ranges of its JSON
 * and binary chunks, then the parsed document. The parser's memory comes from a budget sized by
 * the file's content, and running past it ends as an error text. A document is handed out only
 * after its root, the bytes after the root, its nesting and its top-level arrays have been
 * checked, so later code can call GetArray on those members without testing them again.
 */
#include "cli/preview/preview_model_file.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <span>
#include <utility>

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "cli/shared/failure_text.h"
#include "compressed_file/file_reader.h"
#include "gltf/byte_order_mark.h"
#include "gltf/json_exact_numbers.h"
#include "gltf/parse_glb.h"

namespace Cli {
namespace {

using JsonReader = rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, Gltf::JsonBudgetAllocator>;

// As the library's parser reads JSON: iteratively, valid UTF-8 only, numbers converted exactly.
constexpr unsigned kJsonParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                                     rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseStopWhenDoneFlag;
// As the library's parser: the parse stacks start at 1 KiB and grow, and the value pool takes 64 KiB
// at a time from the budget.
constexpr std::size_t kStackInitialBytes = 1024;
constexpr std::size_t kPoolChunkBytes = 64 * 1024;
// The top-level members the preview reads or edits, each an array when present.
constexpr const char* kCollections[] = {"accessors", "animations", "bufferViews", "buffers",
                                        "images",    "meshes",     "nodes"};

// After the root only whitespace may follow, or the zero bytes some writers pad a GLB's JSON chunk with.
bool OnlyPaddingFrom(std::span<const std::byte> text, std::size_t offset) {
    // The clamp keeps the start within the text; an offset at or past the end leaves nothing to
    // check and passes.
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size())), text.end(),
                       [](std::byte b) {
                           return b == std::byte{' '} || b == std::byte{'\t'} || b == std::byte{'\n'} ||
                                  b == std::byte{'\r'} || b == std::byte{0};
                       });
}

// Walks the document with a stack of its own, so a deep document is measured without recursing.
bool NestedWithin(const Gltf::JsonValue& root, std::size_t mostLevels) {
    // The root is level 1 and every value counts, scalars too: with a limit of 256, an empty array
    // at level 256 passes, while one holding a number there puts that number at level 257 and
    // fails.
    std::vector<std::pair<const Gltf::JsonValue*, std::size_t>> pending{{&root, 1}};
    while (!pending.empty()) {
        const auto [value, level] = pending.back();
        pending.pop_back();
        if (level > mostLevels) {
            return false;
        }
        if (value->IsObject()) {
            for (const auto& member : value->GetObject()) {
                pending.emplace_back(&member.value, level + 1);
            }
        } else if (value->IsArray()) {
            for (const auto& element : value->GetArray()) {
                pending.emplace_back(&element, level + 1);
            }
        }
    }
    return true;
}

}  // namespace

// Members are built in the order the class declares them, and each needs the ones before it: the
// budget takes its size from `bytes_` (the parameter is already moved from), the allocator refers
// to the budget, the pool to the allocator and the document to both. Reordering the declarations
// would break this.
ModelFile::ModelFile(Budget::ByteBuffer bytes)
    : bytes_(std::move(bytes)),
      budget_(Budget::ResourceBudget::ForContent(bytes_.size())),
      allocator_(budget_),
      pool_(kPoolChunkBytes, &allocator_),
      document_(&pool_, kStackInitialBytes, &allocator_) {}

struct ModelFileReader {
    static ModelFileResult Read(const std::filesystem::path& path) {
        CompressedFile::ReadResult read = CompressedFile::ReadFile(path);
        if (read.error != CompressedFile::ReadError::None) {
            return {nullptr, LoadErrorDetail(Serialization::LoadErrorOf(read.error))};
        }
        // Plain `new`, since std::make_unique cannot reach the private constructor that this
        // friend may call.
        std::unique_ptr<ModelFile> model(new ModelFile(std::move(read.bytes)));
        std::span<const std::byte> text(model->bytes_);
        switch (Gltf::Parsing::DetectContent(text)) {
            case Gltf::Parsing::ContentKind::Unknown: return {nullptr, "not a glTF or GLB file"};
            case Gltf::Parsing::ContentKind::Json: break;
            case Gltf::Parsing::ContentKind::Glb: {
                const Gltf::Parsing::GlbReadResult glb = Gltf::Parsing::ReadGlbLayout(text);
                if (glb.error != Gltf::ParseError::None) {
                    return {nullptr, "its GLB container is broken"};
                }
                // The layout's ranges count from the start of the whole file, so both are taken
                // before `text` is narrowed to the JSON chunk.
                model->binaryChunk_ = glb.layout.binary;
                text = text.subspan(glb.layout.json.offset, glb.layout.json.length);
                break;
            }
        }
        if (std::string error = Parse(Gltf::WithoutByteOrderMark(text), *model); !error.empty()) {
            return {nullptr, std::move(error)};
        }
        return {std::move(model), {}};
    }

    static std::string Parse(std::span<const std::byte> text, ModelFile& model) {
        try {
            rapidjson::MemoryStream stream(reinterpret_cast<const char*>(text.data()), text.size());
            JsonReader reader(&model.allocator_, kStackInitialBytes);
            bool parsed = false;
            // Populate passes the document itself as the handler and takes over the root only if
            // this returns true. Numbers reach the wrapper as text, because of the parse flags,
            // and it converts them. `parsed` carries the outcome out, as Populate returns just the
            // document.
            auto generate = [&](PreviewJsonDocument& handler) {
                Gltf::Parsing::ExactNumberHandler<PreviewJsonDocument> exact(handler);
                parsed = !reader.Parse<kJsonParseFlags>(stream, exact).IsError();
                return parsed;
            };
            model.document_.Populate(generate);
            // The reader stops right after the root, so Tell gives where the rest begins: for "{}
            // {}" that is offset 2, and the second brace refuses the file.
            if (!parsed || !model.document_.IsObject() || !OnlyPaddingFrom(text, stream.Tell())) {
                return "its JSON is not one valid JSON object";
            }
            if (!NestedWithin(model.document_, kMostModelNesting)) {
                return "its JSON nests more than " + std::to_string(kMostModelNesting) + " levels deep";
            }
            for (const char* collection : kCollections) {
                const auto member = model.document_.FindMember(collection);
                if (member != model.document_.MemberEnd() && !member->value.IsArray()) {
                    return std::string("its \"") + collection + "\" is not an array";
                }
            }
        } catch (const Budget::BudgetExceeded&) {
            return "its JSON would need far more memory than a file of its size may take";
        } catch (const std::bad_alloc&) {
            return "out of memory";
        }
        return {};
    }
};

ModelFileResult ReadModelFile(const std::filesystem::path& path) {
    // Covers what Parse does not catch itself, such as allocations made while reading the file or
    // building the ModelFile.
    try {
        return ModelFileReader::Read(path);
    } catch (const std::bad_alloc&) {
        return {nullptr, "out of memory"};
    }
}

}  // namespace Cli
