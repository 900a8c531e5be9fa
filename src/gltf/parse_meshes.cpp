/*
 * Reads the "meshes" collection: ParseObjectArray walks the array and hands each object to
 * ParseMesh, which in turn walks the mesh's primitives with ParsePrimitive. Copies of names and
 * lists are charged to the shared budget before they are made. The first wrong member stops
 * everything, and each walk adds its element to the fault on the way out, so a bad primitive is
 * reported as "primitive 1" inside "mesh 0".
 */
#include "gltf/parse_categories.h"
#include "gltf/parse_members.h"
#include "gltf/parse_object_array.h"

namespace Gltf::Parsing {
namespace {

// Morph "targets" are not kept: nothing downstream reads them.
ParseError ParsePrimitive(const JsonValue& object, Primitive& primitive, ParseContext& context) {
    Budget::ResourceBudget& budget = context.budget;
    const JsonValue* attributes = FindMember(object, "attributes");
    if (!Member(context, attributes != nullptr && attributes->IsObject(), object, "attributes", "an object")) {
        return ParseError::InvalidGltf;
    }
    // sizeof does not evaluate its operand, so naming element 0 of a still empty vector is fine.
    budget.ChargeArray(attributes->MemberCount(), sizeof(primitive.attributes[0]));
    primitive.attributes.reserve(attributes->MemberCount());
    for (const auto& attribute : attributes->GetObject()) {
        std::size_t accessor = 0;
        if (!ToSize(attribute.value, accessor)) {
            // Called only to record the fault; the result is already known to be false.
            Member(context, false, object, "attributes", "an object of accessor indices");
            return ParseError::InvalidGltf;
        }
        budget.Charge(attribute.name.GetStringLength());
        // The explicit length keeps names that contain a zero character whole.
        primitive.attributes.emplace_back(std::string(attribute.name.GetString(), attribute.name.GetStringLength()),
                                          accessor);
    }
    std::optional<std::size_t> mode;
    std::optional<std::size_t> indices;
    std::optional<std::size_t> material;
    // POINTS (0) to TRIANGLE_FAN (6).
    constexpr std::size_t kLastMode = 6;
    constexpr const char* kModes = "a primitive mode (0 to 6)";
    // The chain stops at the first failure, so the range test runs only on a mode that was read
    // properly. A mode of 7 passes ReadSize and fails there, while an absent mode passes both.
    if (!Member(context, ReadSize(object, "mode", mode), object, "mode", kModes) ||
        !Member(context, ReadSize(object, "indices", indices), object, "indices", kSize) ||
        !Member(context, ReadSize(object, "material", material), object, "material", kSize) ||
        !Member(context, !mode || *mode <= kLastMode, object, "mode", kModes)) {
        return ParseError::InvalidGltf;
    }
    return ParseError::None;
}

// glTF allows any value in "extras": a "targetNames" that is not an array of strings is no list, and
// no fault either. The copies are charged: a list of a million empty names is a few megabytes of text
// but 32 bytes a name once copied.
void ReadTargetNames(const JsonValue& object, Mesh& mesh, Budget::ResourceBudget& budget) {
    const JsonValue* extras = FindMember(object, "extras");
    const JsonValue* names = extras == nullptr ? nullptr : FindMember(*extras, "targetNames");
    if (names == nullptr || !names->IsArray()) {
        return;
    }
    // All names are checked before any is copied, so a list with one bad entry leaves targetNames
    // unset instead of half filled.
    for (const JsonValue& name : names->GetArray()) {
        if (!name.IsString()) {
            return;
        }
    }
    budget.ChargeArray(names->Size(), sizeof(std::string));
    // An empty array still gets here and gives a list that is present but has no names.
    std::vector<std::string>& list = mesh.targetNames.emplace();
    list.reserve(names->Size());
    for (const JsonValue& name : names->GetArray()) {
        budget.Charge(name.GetStringLength());
        list.emplace_back(name.GetString(), name.GetStringLength());
    }
}

ParseError ParseMesh(const JsonValue& object, Mesh& mesh, ParseContext& context) {
    const JsonValue* primitives = FindMember(object, "primitives");
    // Checked ahead of the name and target names, so a mesh without a primitives array is refused
    // before anything is copied for it.
    if (!Member(context, primitives != nullptr && primitives->IsArray(), object, "primitives", "an array") ||
        !Member(context, ReadName(object, mesh.name, context.budget), object, "name", kString)) {
        return ParseError::InvalidGltf;
    }
    ReadTargetNames(object, mesh, context.budget);
    return ParseObjects(object, "primitives", Presence::Required, context, mesh.primitives, ParsePrimitive);
}

}  // namespace

ParseError ParseMeshes(const JsonValue& root, ParseContext& context, std::vector<Mesh>& out) {
    // A root without "meshes" gives no error and leaves out as it was. The extras callback for a
    // mesh runs only after the mesh and its primitives have parsed.
    return ParseObjectArray(root, "meshes", Category::Meshes, context, out, ParseMesh);
}

}  // namespace Gltf::Parsing
