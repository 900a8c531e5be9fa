/*
 * Turns the root's "accessors" array into Accessor records. ParseAccessors hands ParseAccessor to
 * ParseObjectArray as the reader of one element; it takes the component type, then the element
 * type, the plain members and last the optional sparse part, and stops at the first one that
 * fails. The error code travels back as the return value, while the context supplies the budget
 * and is passed to Member and Within along with the place of the failure. Buffer view indices and
 * counts are stored as read, without being compared with the arrays they refer to.
 */
#include <string_view>

#include "gltf/parse_categories.h"
#include "gltf/parse_members.h"
#include "gltf/parse_object_array.h"

namespace Gltf::Parsing {
namespace {

// Matches exactly, so "vec3" gives nothing. It is the inverse of AccessorTypeJsonName: a new type
// needs an entry in both, and in the text of kTypes in ParseAccessor.
std::optional<AccessorType> ToAccessorType(std::string_view name) {
    static constexpr std::pair<std::string_view, AccessorType> kTypes[] = {
        {"SCALAR", AccessorType::Scalar}, {"VEC2", AccessorType::Vec2}, {"VEC3", AccessorType::Vec3},
        {"VEC4", AccessorType::Vec4},     {"MAT2", AccessorType::Mat2}, {"MAT3", AccessorType::Mat3},
        {"MAT4", AccessorType::Mat4},
    };
    for (const auto& [typeName, type] : kTypes) {
        if (typeName == name) {
            return type;
        }
    }
    return std::nullopt;
}

// Double precision (5130) is a valid glTF type this parser refuses, reported apart from invalid codes.
constexpr const char* kComponentTypes = "a component type (5120, 5121, 5122, 5123, 5125 or 5126)";

// Once the switch is reached, value is known to be present and an unsigned integer. `out` is
// written for the six accepted codes alone; on an error it keeps what it held before.
ParseError ReadComponentType(const JsonValue& object, const char* key, ComponentType& out, ParseContext& context) {
    const JsonValue* value = FindMember(object, key);
    if (!Member(context, value != nullptr && value->IsUint(), object, key, kComponentTypes)) {
        return ParseError::InvalidGltf;
    }
    switch (value->GetUint()) {
        case 5120: out = ComponentType::Byte; return ParseError::None;
        case 5121: out = ComponentType::UnsignedByte; return ParseError::None;
        case 5122: out = ComponentType::Short; return ParseError::None;
        case 5123: out = ComponentType::UnsignedShort; return ParseError::None;
        case 5125: out = ComponentType::UnsignedInt; return ParseError::None;
        case 5126: out = ComponentType::Float; return ParseError::None;
        // The separate error code tells this case from an unknown number such as 5124, which lands
        // in the default branch.
        case 5130: return ParseError::UnsupportedComponentType;
        default: Member(context, false, object, key, kComponentTypes); return ParseError::InvalidGltf;
    }
}

ParseError ParseSparse(const JsonValue& object, SparseAccessor& sparse, ParseContext& context) {
    const JsonValue* indices = FindMember(object, "indices");
    const JsonValue* values = FindMember(object, "values");
    // The later steps dereference both pointers, so this chain has to establish first that they
    // are non-null and point to objects.
    if (!Member(context, RequireSize(object, "count", sparse.count), object, "count", kSize) ||
        !Member(context, indices != nullptr && indices->IsObject(), object, "indices", "an object") ||
        !Member(context, values != nullptr && values->IsObject(), object, "values", "an object")) {
        return ParseError::InvalidGltf;
    }
    // These members are looked up in the nested object, so the failure is passed through Within
    // with that object's name; the key "bufferView" alone would fit both "values" and "indices".
    if (!Member(context, RequireSize(*values, "bufferView", sparse.valuesBufferView), *values, "bufferView", kSize) ||
        !Member(context, ReadSize(*values, "byteOffset", sparse.valuesByteOffset), *values, "byteOffset", kSize)) {
        return Within(context, "values", ParseError::InvalidGltf);
    }
    if (!Member(context, RequireSize(*indices, "bufferView", sparse.indicesBufferView), *indices, "bufferView", kSize) ||
        !Member(context, ReadSize(*indices, "byteOffset", sparse.indicesByteOffset), *indices, "byteOffset", kSize)) {
        return Within(context, "indices", ParseError::InvalidGltf);
    }
    if (const ParseError error = ReadComponentType(*indices, "componentType", sparse.indexComponentType, context);
        error != ParseError::None) {
        return Within(context, "indices", error);
    }
    // ReadComponentType lets six codes through, but an index has to be unsigned. 5125 passes here,
    // while 5126 was read successfully as Float and is refused only at this point, with the
    // rejected type already stored in `sparse`.
    switch (sparse.indexComponentType) {
        case ComponentType::UnsignedByte:
        case ComponentType::UnsignedShort:
        case ComponentType::UnsignedInt: return ParseError::None;
        default:
            // Called for its effect on the context; the result is already known to be false.
            Member(context, false, *indices, "componentType", "an unsigned index type (5121, 5123 or 5125)");
            return Within(context, "indices", ParseError::InvalidGltf);
    }
}

ParseError ParseAccessor(const JsonValue& object, Accessor& accessor, ParseContext& context) {
    if (const ParseError error = ReadComponentType(object, "componentType", accessor.componentType, context);
        error != ParseError::None) {
        return error;
    }
    constexpr const char* kTypes = "an accessor type (SCALAR, VEC2, VEC3, VEC4, MAT2, MAT3 or MAT4)";
    std::string_view typeName;
    if (!Member(context, RequireString(object, "type", typeName), object, "type", kTypes)) {
        return ParseError::InvalidGltf;
    }
    const std::optional<AccessorType> type = ToAccessorType(typeName);
    if (!Member(context, type.has_value(), object, "type", kTypes)) {
        return ParseError::InvalidGltf;
    }
    accessor.type = *type;
    Budget::ResourceBudget& budget = context.budget;
    // Evaluation stops at the first failure, so the order of the checks decides which member is
    // reported when several are wrong. The members whose length the document decides, "min", "max"
    // and "name", also receive the budget.
    if (!Member(context, RequireSize(object, "count", accessor.count), object, "count", kSize) ||
        !Member(context, ReadBool(object, "normalized", accessor.normalized), object, "normalized", kBool) ||
        !Member(context, ReadSize(object, "byteOffset", accessor.byteOffset), object, "byteOffset", kSize) ||
        !Member(context, ReadSize(object, "bufferView", accessor.bufferViewIndex), object, "bufferView", kSize) ||
        !Member(context, ReadDoubles(object, "min", accessor.min, budget), object, "min", kNumbers) ||
        !Member(context, ReadDoubles(object, "max", accessor.max, budget), object, "max", kNumbers) ||
        !Member(context, ReadName(object, accessor.name, budget), object, "name", kString)) {
        return ParseError::InvalidGltf;
    }
    const JsonValue* sparse = FindMember(object, "sparse");
    if (sparse == nullptr) {
        return ParseError::None;
    }
    if (!Member(context, sparse->IsObject(), object, "sparse", "an object")) {
        return ParseError::InvalidGltf;
    }
    // The sparse part is created in place and then filled, so after a failure the accessor holds a
    // partly filled one. ParseSparse runs before Within, whose argument it is; Within therefore
    // receives None on success too and has to hand it back unchanged.
    return Within(context, "sparse", ParseSparse(*sparse, accessor.sparse.emplace(), context));
}

}  // namespace

ParseError ParseAccessors(const JsonValue& root, ParseContext& context, std::vector<Accessor>& out) {
    return ParseObjectArray(root, "accessors", Category::Accessors, context, out, ParseAccessor);
}

}  // namespace Gltf::Parsing
