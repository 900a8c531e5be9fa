#include "gltf/parser.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string_view>

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "gltf/byte_order_mark.h"
#include "gltf/json_budget_allocator.h"
#include "gltf/json_exact_numbers.h"
#include "gltf/json_location.h"
#include "gltf/parse_asset_member.h"
#include "gltf/parse_categories.h"
#include "gltf/parse_glb.h"
#include "gltf/parse_object_array.h"

namespace Gltf {
namespace {

// Values live in a rapidjson pool, so they are plain JsonValue objects for the extras callback;
// the pool and both stacks take their blocks through the budget's allocator.
using JsonDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, JsonPool, JsonBudgetAllocator>;
using JsonReader = rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JsonBudgetAllocator>;

// Iterative parsing keeps deeply nested input off the call stack; strings must be valid UTF-8; numbers
// arrive as text and are converted exactly (ExactNumberHandler).
constexpr unsigned kJsonParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                                     rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseStopWhenDoneFlag;
// Bytes: the first capacity of the document's and the reader's stacks, which grow as the nesting
// needs (rapidjson's own default for a document).
constexpr std::size_t kStackInitialBytes = 1024;
// Bytes: the value pool takes its blocks, each charged to the budget, this large (rapidjson's default).
constexpr std::size_t kPoolChunkBytes = 64 * 1024;

// Whether text[offset...] is JSON whitespace only. Checking it also rejects a NUL byte a stream would
// otherwise take for the end.
bool OnlyWhitespaceFrom(std::span<const std::byte> text, std::size_t offset) {
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size())), text.end(),
                       [](std::byte b) {
                           return b == std::byte{' '} || b == std::byte{'\t'} || b == std::byte{'\n'} ||
                                  b == std::byte{'\r'};
                       });
}

std::string AtPosition(std::span<const std::byte> text, std::size_t offset, bool inGlb) {
    const TextPosition position = PositionOf(text, offset);
    return " at line " + std::to_string(position.line) + " column " + std::to_string(position.column) +
           (inGlb ? " of the JSON chunk" : "");
}

// rapidjson's English text of a syntax error, lower case and without its full stop.
std::string SyntaxErrorText(rapidjson::ParseErrorCode code) {
    std::string text = rapidjson::GetParseError_En(code);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

ParseFault JsonFault(const rapidjson::ParseResult& parsed, std::span<const std::byte> text, bool inGlb,
                     const std::string& where, bool numberRefused) {
    const std::string at = AtPosition(text, parsed.Offset(), inGlb);
    if (numberRefused || parsed.Code() == rapidjson::kParseErrorNumberTooBig) {
        return {FaultKind::JsonNumber, "a non-finite number" + (where.empty() ? "" : " in " + where) + at};
    }
    switch (parsed.Code()) {
        case rapidjson::kParseErrorDocumentEmpty:
            return {FaultKind::JsonSyntax, inGlb ? "the JSON chunk is empty" : "no JSON text after its first bytes"};
        case rapidjson::kParseErrorStringInvalidEncoding:
            return {FaultKind::JsonSyntax, "a string that is not valid UTF-8" + at};
        default:
            return {FaultKind::JsonSyntax, "a JSON syntax error" + at + " (" + SyntaxErrorText(parsed.Code()) + ")"};
    }
}

// The whole text must be one JSON object: after the root only whitespace may follow.
ParseError ParseJson(std::span<const std::byte> text, bool inGlb, JsonDocument& document,
                     JsonBudgetAllocator& stackAllocator, ParseFault& fault) {
    rapidjson::MemoryStream stream(reinterpret_cast<const char*>(text.data()), text.size());
    JsonReader reader(&stackAllocator, kStackInitialBytes);
    rapidjson::ParseResult parsed;
    std::string where;
    bool numberRefused = false;
    auto generate = [&](JsonDocument& handler) {
        Parsing::ExactNumberHandler<JsonDocument> exact(handler);
        Parsing::LocatingHandler<Parsing::ExactNumberHandler<JsonDocument>> locating(exact);
        parsed = reader.Parse<kJsonParseFlags>(stream, locating);
        if (parsed.IsError()) {
            where = locating.Where();
            numberRefused = locating.NumberRefused();
        }
        return !parsed.IsError();
    };
    document.Populate(generate);
    if (parsed.IsError()) {
        fault = JsonFault(parsed, text, inGlb, where, numberRefused);
        return ParseError::InvalidJson;
    }
    if (!document.IsObject()) {
        fault = {FaultKind::JsonNotObject, "its JSON root is not an object"};
        return ParseError::InvalidJson;
    }
    if (!OnlyWhitespaceFrom(text, stream.Tell())) {
        std::size_t extra = stream.Tell();
        while (OnlyWhitespaceFrom(text.first(extra + 1), extra)) {
            ++extra;
        }
        fault = {FaultKind::JsonNotObject, "more text after the JSON object" + AtPosition(text, extra, inGlb)};
        return ParseError::InvalidJson;
    }
    return ParseError::None;
}

ParseError ParseCategories(const JsonValue& root, Parsing::ParseContext& context, Asset& asset) {
    using Step = ParseError (*)(const JsonValue&, Parsing::ParseContext&, Asset&);
    static constexpr Step kSteps[] = {
        [](const JsonValue& r, Parsing::ParseContext& c, Asset& a) { return Parsing::ParseBuffers(r, c, a.buffers); },
        [](const JsonValue& r, Parsing::ParseContext& c, Asset& a) { return Parsing::ParseBufferViews(r, c, a.bufferViews); },
        [](const JsonValue& r, Parsing::ParseContext& c, Asset& a) { return Parsing::ParseAccessors(r, c, a.accessors); },
        [](const JsonValue& r, Parsing::ParseContext& c, Asset& a) { return Parsing::ParseAnimations(r, c, a.animations); },
        [](const JsonValue& r, Parsing::ParseContext& c, Asset& a) { return Parsing::ParseMeshes(r, c, a.meshes); },
        [](const JsonValue& r, Parsing::ParseContext& c, Asset& a) { return Parsing::ParseNodes(r, c, a.nodes); },
    };
    for (const Step step : kSteps) {
        if (const ParseError error = step(root, context, asset); error != ParseError::None) {
            return error;
        }
    }
    return ParseError::None;
}

// Buffer 0 of a GLB without a uri is the binary chunk, which must hold byteLength bytes. Only the
// first byteLength bytes are the buffer: the rest is padding. Without a chunk the buffer has no bytes.
ParseError AttachBinaryChunk(const std::optional<SourceRange>& chunk, Asset& asset, ParseFault& fault) {
    if (asset.buffers.empty() || asset.buffers[0].uri || !chunk) {
        return ParseError::None;
    }
    Buffer& buffer = asset.buffers[0];
    if (buffer.byteLength > chunk->length) {
        fault = {FaultKind::GlbBinaryChunk, "buffer 0 declares " + std::to_string(buffer.byteLength) +
                                                " bytes, more than the GLB binary chunk's " +
                                                std::to_string(chunk->length)};
        return ParseError::InvalidGlb;
    }
    buffer.data = SourceRange{chunk->offset, buffer.byteLength};
    return ParseError::None;
}

// Reads the document and builds the model from it, with the compressed views' declarations when the
// options decode them; the document and its pool are freed (and their charges given back) when this returns.
ParseError ParseDocument(std::span<const std::byte> text, bool inGlb, const std::optional<SourceRange>& binaryChunk,
                         Parsing::ParseContext& context, const ParseOptions& options, ParseResult& result,
                         BufferViewDecoder::Decoding& decoding) {
    JsonBudgetAllocator allocator(context.budget);
    JsonPool pool(kPoolChunkBytes, &allocator);
    JsonDocument document(&pool, kStackInitialBytes, &allocator);
    ParseError error = ParseJson(text, inGlb, document, allocator, result.fault);
    if (error == ParseError::None) {
        error = Parsing::CheckAssetMember(document, result.fault);
    }
    if (error == ParseError::None) {
        error = Parsing::CheckRequiredExtensions(document, options, context.budget, result.missingExtension,
                                               result.passedExtensions);
        if (error == ParseError::InvalidGltf) {
            result.fault = {FaultKind::WrongMember, "\"extensionsRequired\" is not an array"};
        }
    }
    if (error == ParseError::None) {
        error = ParseCategories(document, context, result.asset);
        if (error == ParseError::InvalidGltf) {
            result.fault = Parsing::DescribeObjectFault(context.fault);
        } else if (error == ParseError::CallbackFailed) {
            result.fault = {FaultKind::CallbackFailed,
                            "the extras of " + (context.fault.path.empty() ? "an object" : context.fault.path.back()) +
                                " could not be read"};
        }
    }
    if (error == ParseError::None && options.viewDecoder != nullptr) {
        error = options.viewDecoder->read(document, context.budget, decoding);
    }
    if (error == ParseError::None) {
        error = AttachBinaryChunk(binaryChunk, result.asset, result.fault);
    }
    return error;
}

ParseResult ParseUnguarded(Budget::ByteBuffer bytes, Budget::ResourceBudget& budget,
                           const ExtrasParseCallback& extras, const ParseOptions& options) {
    ParseResult result;
    std::span<const std::byte> text(bytes);
    std::optional<SourceRange> binaryChunk;
    bool inGlb = false;
    switch (Parsing::DetectContent(bytes)) {
        case Parsing::ContentKind::Unknown:
            result.error = ParseError::InvalidFileData;
            result.fault = Parsing::DescribeUnknownContent(bytes);
            return result;
        case Parsing::ContentKind::Json: break;
        case Parsing::ContentKind::Glb: {
            const Parsing::GlbReadResult glb = Parsing::ReadGlbLayout(bytes);
            if (glb.error != ParseError::None) {
                result.error = glb.error;
                result.fault = glb.fault;
                return result;
            }
            text = text.subspan(glb.layout.json.offset, glb.layout.json.length);
            binaryChunk = glb.layout.binary;
            inGlb = true;
            break;
        }
    }

    Parsing::ParseContext context{extras, budget, {}};
    BufferViewDecoder::Decoding decoding;
    result.error = ParseDocument(WithoutByteOrderMark(text), inGlb, binaryChunk, context, options, result, decoding);
    if (result.error == ParseError::None && !result.asset.buffers.empty() &&
        std::holds_alternative<SourceRange>(result.asset.buffers[0].data)) {
        result.asset.sourceBytes = std::move(bytes);
    }
    // Compressed bytes may lie in the binary chunk, so views are decoded once the asset holds it.
    if (result.error == ParseError::None && decoding) {
        result.error = decoding(budget, result.asset);
    }
    if (result.error != ParseError::None) {
        result.asset = Asset{};
        result.passedExtensions = {};
    }
    return result;
}

ParseResult Failed(ParseError error) {
    ParseResult result;
    result.error = error;
    return result;
}

}  // namespace

ParseResult Parse(Budget::ByteBuffer bytes, Budget::ResourceBudget& budget, const ExtrasParseCallback& extras,
                  const ParseOptions& options) {
    // What a refused parse charged for the model is given back with the model.
    const std::size_t usedBefore = budget.Used();
    ParseResult result;
    try {
        result = ParseUnguarded(std::move(bytes), budget, extras, options);
    } catch (const Budget::BudgetExceeded&) {
        result = Failed(ParseError::TooLarge);
    } catch (const std::bad_alloc&) {
        result = Failed(ParseError::OutOfMemory);
    }
    if (result.error != ParseError::None) {
        budget.Release(budget.Used() - usedBefore);
    }
    return result;
}

ParseResult Parse(Budget::ByteBuffer bytes) {
    Budget::ResourceBudget budget = Budget::ResourceBudget::ForContent(bytes.size());
    return Parse(std::move(bytes), budget);
}

ParseResult Parse(std::span<const std::byte> bytes, Budget::ResourceBudget& budget, const ExtrasParseCallback& extras,
                  const ParseOptions& options) {
    Budget::ByteBuffer copy;
    try {
        copy.assign(bytes.begin(), bytes.end());
    } catch (const std::bad_alloc&) {
        return Failed(ParseError::OutOfMemory);
    }
    return Parse(std::move(copy), budget, extras, options);
}

ParseResult Parse(std::span<const std::byte> bytes) {
    Budget::ResourceBudget budget = Budget::ResourceBudget::ForContent(bytes.size());
    return Parse(bytes, budget);
}

}  // namespace Gltf
