#include <string_view>

#include "gltf/base64.h"
#include "gltf/parse_categories.h"
#include "gltf/parse_members.h"
#include "gltf/parse_object_array.h"

namespace gltf::parse {
namespace {

// "data:[<mediatype>][;base64],<data>". Only base64 data is accepted; the decoded bytes must cover
// byteLength and are cut to it, so a buffer's bytes are never longer than it claims.
ParseError DecodeDataUri(std::string_view uri, Buffer& buffer, budget::ResourceBudget& budget) {
    const std::size_t comma = uri.find(',');
    if (comma == std::string_view::npos) {
        return ParseError::InvalidGltf;
    }
    constexpr std::string_view kBase64Marker = ";base64";
    const std::string_view header = uri.substr(0, comma);
    if (header.size() < kBase64Marker.size() || header.substr(header.size() - kBase64Marker.size()) != kBase64Marker) {
        return ParseError::InvalidGltf;
    }
    const std::string_view data = uri.substr(comma + 1);
    budget.Charge(DecodedBase64Capacity(data.size()));
    std::optional<std::vector<std::byte>> bytes = DecodeBase64(data);
    if (!bytes || bytes->size() < buffer.byteLength) {
        return ParseError::InvalidGltf;
    }
    bytes->resize(buffer.byteLength);
    buffer.data = std::move(*bytes);
    return ParseError::None;
}

ParseError ParseBuffer(const JsonValue& object, Buffer& buffer, budget::ResourceBudget& budget) {
    std::optional<std::string_view> uri;
    if (!RequireSize(object, "byteLength", buffer.byteLength) || !ReadString(object, "uri", uri)) {
        return ParseError::InvalidGltf;
    }
    if (!uri) {
        return ParseError::None;
    }
    budget.Charge(uri->size());
    buffer.uri.emplace(*uri);
    constexpr std::string_view kDataScheme = "data:";
    if (uri->substr(0, kDataScheme.size()) == kDataScheme) {
        return DecodeDataUri(*uri, buffer, budget);
    }
    return ParseError::None;
}

ParseError ParseBufferView(const JsonValue& object, BufferView& view, budget::ResourceBudget& budget) {
    if (!RequireSize(object, "buffer", view.bufferIndex) || !ReadSize(object, "byteOffset", view.byteOffset) ||
        !RequireSize(object, "byteLength", view.byteLength) || !ReadSize(object, "byteStride", view.byteStride) ||
        !ReadUint32(object, "target", view.target) || !ReadName(object, view.name, budget)) {
        return ParseError::InvalidGltf;
    }
    return ParseError::None;
}

}  // namespace

ParseError ParseBuffers(const JsonValue& root, ParseContext& context, std::vector<Buffer>& out) {
    return ParseObjectArray(root, "buffers", Category::Buffers, context, out, ParseBuffer);
}

ParseError ParseBufferViews(const JsonValue& root, ParseContext& context, std::vector<BufferView>& out) {
    return ParseObjectArray(root, "bufferViews", Category::BufferViews, context, out, ParseBufferView);
}

}  // namespace gltf::parse
