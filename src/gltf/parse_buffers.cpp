/*
 * Reads the root's "buffers" and "bufferViews", each through ParseObjectArray with its own
 * function for one element. ParseBuffer takes byteLength first, because DecodeDataUri, which it
 * calls for a "data:" URI, measures the decoded bytes against it. A buffer without a URI, or with
 * one of another kind, gets no bytes here. Views are stored as read, without comparing their range
 * or buffer index with the buffers.
 */
#include <string_view>

#include "gltf/base64.h"
#include "gltf/parse_categories.h"
#include "gltf/parse_members.h"
#include "gltf/parse_object_array.h"

namespace Gltf::Parsing {
namespace {

// "data:[<mediatype>][;base64],<data>". Only base64 data is accepted; the decoded bytes must cover
// byteLength and are cut to it, so a buffer's bytes are never longer than it claims.
ParseError DecodeDataUri(const JsonValue& object, std::string_view uri, Buffer& buffer, ParseContext& context) {
    constexpr const char* kBase64Uri = "a base64 data URI (\"data:...;base64,...\")";
    const std::size_t comma = uri.find(',');
    if (!Member(context, comma != std::string_view::npos, object, "uri", kBase64Uri)) {
        return ParseError::InvalidGltf;
    }
    constexpr std::string_view kBase64Marker = ";base64";
    const std::string_view header = uri.substr(0, comma);
    // The size test guards the subtraction: for the header "data:", 5 minus 7 would wrap to a huge
    // position and substr would throw.
    if (!Member(context,
                header.size() >= kBase64Marker.size() &&
                    header.substr(header.size() - kBase64Marker.size()) == kBase64Marker,
                object, "uri", kBase64Uri)) {
        return ParseError::InvalidGltf;
    }
    const std::string_view data = uri.substr(comma + 1);
    // Charged from the encoded length, before the decoder allocates its result.
    context.budget.Charge(DecodedBase64Capacity(data.size()));
    std::optional<std::vector<std::byte>> bytes = DecodeBase64(data);
    // The order matters: the second check reads the size of a result that exists only if the first
    // one passed.
    if (!Member(context, bytes.has_value(), object, "uri", "valid base64 data") ||
        !Member(context, bytes->size() >= buffer.byteLength, object, "uri",
                "data as long as its byteLength (it decodes to fewer bytes)")) {
        return ParseError::InvalidGltf;
    }
    // Can only shrink, thanks to the check above: with a byteLength of 10, 12 decoded bytes lose
    // their last 2, and no zero bytes are ever added.
    bytes->resize(buffer.byteLength);
    buffer.data = std::move(*bytes);
    return ParseError::None;
}

ParseError ParseBuffer(const JsonValue& object, Buffer& buffer, ParseContext& context) {
    std::optional<std::string_view> uri;
    if (!Member(context, RequireSize(object, "byteLength", buffer.byteLength), object, "byteLength", kSize) ||
        !Member(context, ReadString(object, "uri", uri), object, "uri", kString)) {
        return ParseError::InvalidGltf;
    }
    if (!uri) {
        return ParseError::None;
    }
    // The whole text is copied, for a data URI too, so such a buffer is charged for both its URI
    // and its decoded bytes.
    context.budget.Charge(uri->size());
    buffer.uri.emplace(*uri);
    constexpr std::string_view kDataScheme = "data:";
    // substr stops at the end of the text, so a URI shorter than the scheme simply compares
    // unequal.
    if (uri->substr(0, kDataScheme.size()) == kDataScheme) {
        return DecodeDataUri(object, *uri, buffer, context);
    }
    return ParseError::None;
}

ParseError ParseBufferView(const JsonValue& object, BufferView& view, ParseContext& context) {
    // "target" is accepted as any 32-bit number; it is not checked against the values glTF
    // defines.
    if (!Member(context, RequireSize(object, "buffer", view.bufferIndex), object, "buffer", kSize) ||
        !Member(context, ReadSize(object, "byteOffset", view.byteOffset), object, "byteOffset", kSize) ||
        !Member(context, RequireSize(object, "byteLength", view.byteLength), object, "byteLength", kSize) ||
        !Member(context, ReadSize(object, "byteStride", view.byteStride), object, "byteStride", kSize) ||
        !Member(context, ReadUint32(object, "target", view.target), object, "target", "a 32-bit unsigned integer") ||
        !Member(context, ReadName(object, view.name, context.budget), object, "name", kString)) {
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

}  // namespace Gltf::Parsing
