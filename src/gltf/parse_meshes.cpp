#include "gltf/parse_categories.h"
#include "gltf/parse_members.h"
#include "gltf/parse_object_array.h"

namespace gltf::parse {
namespace {

// Morph "targets" are not kept: nothing downstream reads them.
bool ParsePrimitive(const rapidjson::Value& object, Primitive& primitive) {
    if (!object.IsObject()) {
        return false;
    }
    const rapidjson::Value* attributes = FindMember(object, "attributes");
    if (attributes == nullptr || !attributes->IsObject()) {
        return false;
    }
    primitive.attributes.reserve(attributes->MemberCount());
    for (const auto& attribute : attributes->GetObject()) {
        std::size_t accessor = 0;
        if (!ToSize(attribute.value, accessor)) {
            return false;
        }
        primitive.attributes.emplace_back(std::string(attribute.name.GetString(), attribute.name.GetStringLength()),
                                          accessor);
    }
    std::optional<std::size_t> mode;
    if (!ReadSize(object, "mode", mode) || !ReadSize(object, "indices", primitive.indicesAccessor) ||
        !ReadSize(object, "material", primitive.materialIndex)) {
        return false;
    }
    if (mode) {
        if (*mode > static_cast<std::size_t>(PrimitiveMode::TriangleFan)) {
            return false;
        }
        primitive.mode = static_cast<PrimitiveMode>(*mode);
    }
    return true;
}

ParseError ParseMesh(const rapidjson::Value& object, Mesh& mesh) {
    const rapidjson::Value* primitives = FindMember(object, "primitives");
    if (primitives == nullptr || !primitives->IsArray() || !ReadName(object, mesh.name)) {
        return ParseError::InvalidGltf;
    }
    mesh.primitives.reserve(primitives->Size());
    for (const rapidjson::Value& primitive : primitives->GetArray()) {
        if (!ParsePrimitive(primitive, mesh.primitives.emplace_back())) {
            return ParseError::InvalidGltf;
        }
    }
    return ParseError::None;
}

}  // namespace

ParseError ParseMeshes(const rapidjson::Value& root, const ExtrasParseCallback& extras, std::vector<Mesh>& out) {
    return ParseObjectArray(root, "meshes", Category::Meshes, extras, out, ParseMesh);
}

}  // namespace gltf::parse
