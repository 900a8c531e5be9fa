#include "gltf/matrix_decomposition.h"
#include "gltf/parse_categories.h"
#include "gltf/parse_members.h"
#include "gltf/parse_object_array.h"

namespace gltf::parse {
namespace {

// A "matrix" defines the transform on its own; translation, rotation and scale written beside it are
// still type-checked but do not apply. Rotations are kept as written, not normalised.
ParseError ParseNode(const JsonValue& object, Node& node, budget::ResourceBudget& budget) {
    std::optional<std::array<float, 3>> translation;
    std::optional<std::array<float, 4>> rotation;
    std::optional<std::array<float, 3>> scale;
    std::optional<std::array<float, 16>> matrix;
    if (!ReadName(object, node.name, budget) || !ReadSize(object, "mesh", node.meshIndex) ||
        !ReadFloats(object, "translation", translation) || !ReadFloats(object, "rotation", rotation) ||
        !ReadFloats(object, "scale", scale) || !ReadFloats(object, "matrix", matrix)) {
        return ParseError::InvalidGltf;
    }
    if (matrix) {
        const DecomposedTransform transform = DecomposeMatrix(*matrix);
        node.translation = transform.translation;
        node.rotation = transform.rotation;
        node.scale = transform.scale;
        return ParseError::None;
    }
    node.translation = translation.value_or(node.translation);
    node.rotation = rotation.value_or(node.rotation);
    node.scale = scale.value_or(node.scale);
    return ParseError::None;
}

}  // namespace

ParseError ParseNodes(const JsonValue& root, ParseContext& context, std::vector<Node>& out) {
    return ParseObjectArray(root, "nodes", Category::Nodes, context, out, ParseNode);
}

}  // namespace gltf::parse
