#include <string_view>

#include "gltf/base64.h"
#include "gltf/parse_categories.h"
#include "gltf/parse_members.h"
#include "gltf/parse_object_array.h"

namespace gltf::parse {
namespace {

// "data:[<mediatype>][;base64],<data>". Only base64 data is accepted; the decoded bytes must cover
// byteLength and are cut to it, so a buffer's bytes are never longer than it claims.
ParseError DecodeDataUri(std::string_view uri, Buffer& buffer) {
    const std::size_t comma = uri.find(',');
    if (comma == std::string_view::npos) {
        return ParseError::InvalidGltf;
    }
    constexpr std::string_view kBase64Marker = ";base64";
    const std::string_view header = uri.substr(0, comma);
    if (header.size() < kBase64Marker.size() || header.substr(header.size() - kBase64Marker.size()) != kBase64Marker) {
        return ParseError::InvalidGltf;
    }
    std::optional<std::vector<std::byte>> bytes = DecodeBase64(uri.substr(comma + 1));
    if (!bytes || bytes->size() < buffer.byteLength) {
        return ParseError::InvalidGltf;
    }
    bytes->resize(buffer.byteLength);
    buffer.data = std::move(*bytes);
    return ParseError::None;
}

ParseError ParseBuffer(const rapidjson::Value& object, Buffer& buffer) {
    std::optional<std::string_view> uri;
    if (!RequireSize(object, "byteLength", buffer.byteLength) || !ReadString(object, "uri", uri)) {
        return ParseError::InvalidGltf;
    }
    if (!uri) {
        return ParseError::None;
    }
    buffer.uri.emplace(*uri);
    constexpr std::string_view kDataScheme = "data:";
    if (uri->substr(0, kDataScheme.size()) == kDataScheme) {
        return DecodeDataUri(*uri, buffer);
    }
    return ParseError::None;
}

ParseError ParseBufferView(const rapidjson::Value& object, BufferView& view) {
    if (!RequireSize(object, "buffer", view.bufferIndex) || !ReadSize(object, "byteOffset", view.byteOffset) ||
        !RequireSize(object, "byteLength", view.byteLength) || !ReadSize(object, "byteStride", view.byteStride) ||
        !ReadUint32(object, "target", view.target) || !ReadName(object, view.name)) {
        return ParseError::InvalidGltf;
    }
    return ParseError::None;
}

}  // namespace

ParseError ParseBuffers(const rapidjson::Value& root, const ExtrasParseCallback& extras, std::vector<Buffer>& out) {
    return ParseObjectArray(root, "buffers", Category::Buffers, extras, out, ParseBuffer);
}

ParseError ParseBufferViews(const rapidjson::Value& root, const ExtrasParseCallback& extras, std::vector<BufferView>& out) {
    return ParseObjectArray(root, "bufferViews", Category::BufferViews, extras, out, ParseBufferView);
}

}  // namespace gltf::parse
