#include "gltf/parser.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <string_view>

#include <rapidjson/memorystream.h>

#include "gltf/json_text_survey.h"
#include "gltf/json_write_allocator.h"
#include "gltf/parse_asset_member.h"
#include "gltf/parse_categories.h"
#include "gltf/parse_glb.h"

namespace gltf {
namespace {

// The parse stack grows through an allocator that throws when memory runs out instead of handing
// rapidjson a null pointer. Values live in a rapidjson pool, so they are plain rapidjson::Value objects
// for the extras callback; the pool's block is sized before parsing (SurveyJsonText) so that it never
// grows.
using JsonDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<>, JsonWriteAllocator>;

// Iterative parsing keeps deeply nested input off the call stack; strings must be valid UTF-8.
constexpr unsigned kJsonParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                                     rapidjson::kParseFullPrecisionFlag | rapidjson::kParseStopWhenDoneFlag;

std::span<const std::byte> WithoutByteOrderMark(std::span<const std::byte> text) {
    constexpr std::byte kByteOrderMark[] = {std::byte{0xEF}, std::byte{0xBB}, std::byte{0xBF}};
    if (text.size() >= 3 && std::equal(std::begin(kByteOrderMark), std::end(kByteOrderMark), text.begin())) {
        return text.subspan(3);
    }
    return text;
}

// The whole text must be one JSON object: after the root only whitespace may follow.
ParseError ParseJson(std::span<const std::byte> text, JsonDocument& document) {
    rapidjson::MemoryStream stream(reinterpret_cast<const char*>(text.data()), text.size());
    document.ParseStream<kJsonParseFlags>(stream);
    if (document.HasParseError() || !document.IsObject() || !parse::OnlyWhitespaceFrom(text, stream.Tell())) {
        return ParseError::InvalidJson;
    }
    return ParseError::None;
}

ParseError ParseCategories(const rapidjson::Value& root, const ExtrasParseCallback& extras, Asset& asset) {
    using Step = ParseError (*)(const rapidjson::Value&, const ExtrasParseCallback&, Asset&);
    static constexpr Step kSteps[] = {
        [](const rapidjson::Value& r, const ExtrasParseCallback& e, Asset& a) { return parse::ParseBuffers(r, e, a.buffers); },
        [](const rapidjson::Value& r, const ExtrasParseCallback& e, Asset& a) { return parse::ParseBufferViews(r, e, a.bufferViews); },
        [](const rapidjson::Value& r, const ExtrasParseCallback& e, Asset& a) { return parse::ParseAccessors(r, e, a.accessors); },
        [](const rapidjson::Value& r, const ExtrasParseCallback& e, Asset& a) { return parse::ParseAnimations(r, e, a.animations); },
        [](const rapidjson::Value& r, const ExtrasParseCallback& e, Asset& a) { return parse::ParseMeshes(r, e, a.meshes); },
        [](const rapidjson::Value& r, const ExtrasParseCallback& e, Asset& a) { return parse::ParseNodes(r, e, a.nodes); },
    };
    for (const Step step : kSteps) {
        if (const ParseError error = step(root, extras, asset); error != ParseError::None) {
            return error;
        }
    }
    return ParseError::None;
}

// Buffer 0 of a GLB without a uri is the binary chunk, which must hold byteLength bytes. Only the
// first byteLength bytes are the buffer: the rest is padding. Without a chunk the buffer has no bytes.
ParseError AttachBinaryChunk(const std::optional<SourceRange>& chunk, Asset& asset) {
    if (asset.buffers.empty() || asset.buffers[0].uri || !chunk) {
        return ParseError::None;
    }
    Buffer& buffer = asset.buffers[0];
    if (buffer.byteLength > chunk->length) {
        return ParseError::InvalidGlb;
    }
    buffer.data = SourceRange{chunk->offset, buffer.byteLength};
    return ParseError::None;
}

ParseResult ParseUnguarded(std::vector<std::byte> bytes, const ExtrasParseCallback& extras) {
    ParseResult result;
    std::span<const std::byte> text(bytes);
    std::optional<SourceRange> binaryChunk;
    switch (parse::DetectContent(bytes)) {
        case parse::ContentKind::Unknown: result.error = ParseError::InvalidFileData; return result;
        case parse::ContentKind::Json: break;
        case parse::ContentKind::Glb: {
            const parse::GlbReadResult glb = parse::ReadGlbLayout(bytes);
            if (glb.error != ParseError::None) {
                result.error = glb.error;
                return result;
            }
            text = text.subspan(glb.layout.json.offset, glb.layout.json.length);
            binaryChunk = glb.layout.binary;
            break;
        }
    }

    text = WithoutByteOrderMark(text);
    const std::optional<parse::JsonTextSurvey> survey = parse::SurveyJsonText(text);
    if (!survey) {
        result.error = ParseError::InvalidJson;
        return result;
    }
    // Only a text with such numbers pays for a corrected copy.
    std::vector<std::byte> rewritten;
    if (!survey->misreadNumbers.empty()) {
        std::optional<std::vector<std::byte>> exact = parse::RewriteMisreadNumbers(text, survey->misreadNumbers);
        if (!exact) {
            result.error = ParseError::InvalidJson;
            return result;
        }
        rewritten = std::move(*exact);
        text = rewritten;
    }
    // Allocated with new, which throws rather than return null; the pool only borrows the block.
    const std::unique_ptr<std::byte[]> poolBlock(new std::byte[survey->poolBytes]);
    rapidjson::MemoryPoolAllocator<> pool(poolBlock.get(), survey->poolBytes);
    JsonDocument document(&pool);
    result.error = ParseJson(text, document);
    if (result.error == ParseError::None) {
        result.error = parse::CheckAssetMember(document);
    }
    if (result.error == ParseError::None) {
        result.error = parse::CheckRequiredExtensions(document);
    }
    if (result.error == ParseError::None) {
        result.error = ParseCategories(document, extras, result.asset);
    }
    if (result.error == ParseError::None) {
        result.error = AttachBinaryChunk(binaryChunk, result.asset);
    }
    if (result.error != ParseError::None) {
        result.asset = Asset{};
        return result;
    }
    if (!result.asset.buffers.empty() && std::holds_alternative<SourceRange>(result.asset.buffers[0].data)) {
        result.asset.sourceBytes = std::move(bytes);
    }
    return result;
}

}  // namespace

ParseResult Parse(std::vector<std::byte> bytes, const ExtrasParseCallback& extras) {
    try {
        return ParseUnguarded(std::move(bytes), extras);
    } catch (const std::bad_alloc&) {
        ParseResult result;
        result.error = ParseError::OutOfMemory;
        return result;
    }
}

const char* ParseErrorName(ParseError error) {
    switch (error) {
        case ParseError::None: return "None";
        case ParseError::InvalidFileData: return "InvalidFileData";
        case ParseError::InvalidGlb: return "InvalidGlb";
        case ParseError::InvalidJson: return "InvalidJson";
        case ParseError::InvalidOrMissingAsset: return "InvalidOrMissingAsset";
        case ParseError::MissingExtension: return "MissingExtension";
        case ParseError::InvalidGltf: return "InvalidGltf";
        case ParseError::UnsupportedComponentType: return "UnsupportedComponentType";
        case ParseError::OutOfMemory: return "OutOfMemory";
        case ParseError::CallbackFailed: return "CallbackFailed";
    }
    return "Unknown";
}

}  // namespace gltf
