#include <string_view>

#include "gltf/parse_categories.h"
#include "gltf/parse_members.h"
#include "gltf/parse_object_array.h"

namespace gltf::parse {
namespace {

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
ParseError ReadComponentType(const JsonValue& object, const char* key, ComponentType& out) {
    const JsonValue* value = FindMember(object, key);
    if (value == nullptr || !value->IsUint()) {
        return ParseError::InvalidGltf;
    }
    switch (value->GetUint()) {
        case 5120: out = ComponentType::Byte; return ParseError::None;
        case 5121: out = ComponentType::UnsignedByte; return ParseError::None;
        case 5122: out = ComponentType::Short; return ParseError::None;
        case 5123: out = ComponentType::UnsignedShort; return ParseError::None;
        case 5125: out = ComponentType::UnsignedInt; return ParseError::None;
        case 5126: out = ComponentType::Float; return ParseError::None;
        case 5130: return ParseError::UnsupportedComponentType;
        default: return ParseError::InvalidGltf;
    }
}

ParseError ParseSparse(const JsonValue& object, SparseAccessor& sparse) {
    const JsonValue* indices = FindMember(object, "indices");
    const JsonValue* values = FindMember(object, "values");
    if (!RequireSize(object, "count", sparse.count) || indices == nullptr || !indices->IsObject() ||
        values == nullptr || !values->IsObject()) {
        return ParseError::InvalidGltf;
    }
    if (!RequireSize(*indices, "bufferView", sparse.indicesBufferView) ||
        !ReadSize(*indices, "byteOffset", sparse.indicesByteOffset) ||
        !RequireSize(*values, "bufferView", sparse.valuesBufferView) ||
        !ReadSize(*values, "byteOffset", sparse.valuesByteOffset)) {
        return ParseError::InvalidGltf;
    }
    if (const ParseError error = ReadComponentType(*indices, "componentType", sparse.indexComponentType);
        error != ParseError::None) {
        return error;
    }
    switch (sparse.indexComponentType) {
        case ComponentType::UnsignedByte:
        case ComponentType::UnsignedShort:
        case ComponentType::UnsignedInt: return ParseError::None;
        default: return ParseError::InvalidGltf;
    }
}

ParseError ParseAccessor(const JsonValue& object, Accessor& accessor, budget::ResourceBudget& budget) {
    if (const ParseError error = ReadComponentType(object, "componentType", accessor.componentType);
        error != ParseError::None) {
        return error;
    }
    std::string_view typeName;
    if (!RequireString(object, "type", typeName)) {
        return ParseError::InvalidGltf;
    }
    const std::optional<AccessorType> type = ToAccessorType(typeName);
    if (!type) {
        return ParseError::InvalidGltf;
    }
    accessor.type = *type;
    if (!RequireSize(object, "count", accessor.count) || !ReadBool(object, "normalized", accessor.normalized) ||
        !ReadSize(object, "byteOffset", accessor.byteOffset) || !ReadSize(object, "bufferView", accessor.bufferViewIndex) ||
        !ReadDoubles(object, "min", accessor.min, budget) || !ReadDoubles(object, "max", accessor.max, budget) ||
        !ReadName(object, accessor.name, budget)) {
        return ParseError::InvalidGltf;
    }
    const JsonValue* sparse = FindMember(object, "sparse");
    if (sparse == nullptr) {
        return ParseError::None;
    }
    if (!sparse->IsObject()) {
        return ParseError::InvalidGltf;
    }
    return ParseSparse(*sparse, accessor.sparse.emplace());
}

}  // namespace

ParseError ParseAccessors(const JsonValue& root, ParseContext& context, std::vector<Accessor>& out) {
    return ParseObjectArray(root, "accessors", Category::Accessors, context, out, ParseAccessor);
}

}  // namespace gltf::parse
