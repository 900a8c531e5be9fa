#include "gltf/parse_categories.h"
#include "gltf/parse_members.h"
#include "gltf/parse_object_array.h"

namespace gltf::parse {
namespace {

// Morph "targets" are not kept: nothing downstream reads them.
ParseError ParsePrimitive(const JsonValue& object, Primitive& primitive, budget::ResourceBudget& budget) {
    const JsonValue* attributes = FindMember(object, "attributes");
    if (attributes == nullptr || !attributes->IsObject()) {
        return ParseError::InvalidGltf;
    }
    budget.ChargeArray(attributes->MemberCount(), sizeof(primitive.attributes[0]));
    primitive.attributes.reserve(attributes->MemberCount());
    for (const auto& attribute : attributes->GetObject()) {
        std::size_t accessor = 0;
        if (!ToSize(attribute.value, accessor)) {
            return ParseError::InvalidGltf;
        }
        budget.Charge(attribute.name.GetStringLength());
        primitive.attributes.emplace_back(std::string(attribute.name.GetString(), attribute.name.GetStringLength()),
                                          accessor);
    }
    std::optional<std::size_t> mode;
    if (!ReadSize(object, "mode", mode) || !ReadSize(object, "indices", primitive.indicesAccessor) ||
        !ReadSize(object, "material", primitive.materialIndex)) {
        return ParseError::InvalidGltf;
    }
    if (mode) {
        if (*mode > static_cast<std::size_t>(PrimitiveMode::TriangleFan)) {
            return ParseError::InvalidGltf;
        }
        primitive.mode = static_cast<PrimitiveMode>(*mode);
    }
    return ParseError::None;
}

ParseError ParseMesh(const JsonValue& object, Mesh& mesh, budget::ResourceBudget& budget) {
    const JsonValue* primitives = FindMember(object, "primitives");
    if (primitives == nullptr || !primitives->IsArray() || !ReadName(object, mesh.name, budget)) {
        return ParseError::InvalidGltf;
    }
    return ParseObjects(object, "primitives", Presence::Required, budget, mesh.primitives, ParsePrimitive);
}

}  // namespace

ParseError ParseMeshes(const JsonValue& root, ParseContext& context, std::vector<Mesh>& out) {
    return ParseObjectArray(root, "meshes", Category::Meshes, context, out, ParseMesh);
}

}  // namespace gltf::parse
