/*
 * Turns the extension objects on a glTF document's buffer views into MeshoptCompression entries,
 * in two passes over the same array. The first pass counts the views that carry the extension, so
 * the budget is charged and storage reserved once; the second fills one entry per such view and
 * stops at the first malformed one. Both passes find the object through the same lookup, so the
 * count and the entries agree.
 */
#include "gltf_meshopt/meshopt_parse.h"

#include <optional>
#include <string_view>

#include "gltf/parse_members.h"

namespace Gltf::meshopt {
namespace {

using Parsing::FindMember;
using Parsing::ReadSize;
using Parsing::ReadString;
using Parsing::RequireSize;
using Parsing::RequireString;

const JsonValue* ExtensionOf(const JsonValue& view) {
    const JsonValue* extensions = FindMember(view, "extensions");
    return extensions == nullptr ? nullptr : FindMember(*extensions, kMeshoptExtensionName);
}

std::optional<MeshoptMode> ToMode(std::string_view name) {
    if (name == "ATTRIBUTES") return MeshoptMode::Attributes;
    if (name == "TRIANGLES") return MeshoptMode::Triangles;
    if (name == "INDICES") return MeshoptMode::Indices;
    return std::nullopt;
}

std::optional<MeshoptFilter> ToFilter(std::string_view name) {
    if (name == "NONE") return MeshoptFilter::None;
    if (name == "OCTAHEDRAL") return MeshoptFilter::Octahedral;
    if (name == "QUATERNION") return MeshoptFilter::Quaternion;
    if (name == "EXPONENTIAL") return MeshoptFilter::Exponential;
    return std::nullopt;
}

bool ReadCompression(const JsonValue& object, MeshoptCompression& compression) {
    std::string_view modeName;
    std::optional<std::string_view> filterName;
    // The checks short-circuit, so a failure leaves the fields read before it already written to
    // `compression`.
    if (!object.IsObject() || !RequireSize(object, "buffer", compression.buffer) ||
        !ReadSize(object, "byteOffset", compression.byteOffset) ||
        !RequireSize(object, "byteLength", compression.byteLength) ||
        !RequireSize(object, "byteStride", compression.byteStride) || !RequireSize(object, "count", compression.count) ||
        !RequireString(object, "mode", modeName) || !ReadString(object, "filter", filterName)) {
        return false;
    }
    const std::optional<MeshoptMode> mode = ToMode(modeName);
    // An absent filter means None, while a present but unknown name gives nullopt and fails below,
    // so a misspelt filter is not taken for no filter.
    const std::optional<MeshoptFilter> filter = filterName ? ToFilter(*filterName) : MeshoptFilter::None;
    if (!mode || !filter) {
        return false;
    }
    compression.mode = *mode;
    compression.filter = *filter;
    return true;
}

}  // namespace

ParseError ParseMeshoptCompression(const JsonValue& root, Budget::ResourceBudget& budget,
                                   std::vector<MeshoptCompression>& out) {
    const JsonValue* views = FindMember(root, "bufferViews");
    // A missing or non-array "bufferViews" is no error here: nothing is charged and `out` stays as
    // it was.
    if (views == nullptr || !views->IsArray()) {
        return ParseError::None;
    }
    std::size_t compressed = 0;
    for (const JsonValue& view : views->GetArray()) {
        compressed += ExtensionOf(view) != nullptr ? 1 : 0;
    }
    // Charged before the reserve, so the memory is accounted for before it is allocated.
    budget.ChargeArray(compressed, sizeof(MeshoptCompression));
    out.reserve(compressed);
    for (rapidjson::SizeType index = 0; index < views->Size(); ++index) {
        const JsonValue* extension = ExtensionOf((*views)[index]);
        if (extension == nullptr) {
            continue;
        }
        MeshoptCompression& compression = out.emplace_back();
        // Views without the extension are skipped, so an entry's position differs from its view's
        // index: with the extension on views 1 and 3 only, out[0].bufferView is 1 and
        // out[1].bufferView is 3.
        compression.bufferView = index;
        if (!ReadCompression(*extension, compression)) {
            // Earlier entries and the partly filled one stay in `out`, so its contents count only
            // when None is returned.
            return ParseError::InvalidGltf;
        }
    }
    return ParseError::None;
}

}  // namespace Gltf::meshopt
