/*
 * Reads the "nodes" collection, giving each node a translation, rotation and scale whichever way
 * its transform was written. ParseNode first reads every member into optionals, then picks the
 * source: the decomposed matrix if there is one, else the separate parts. ParseObjectArray
 * supplies the walk, the extras callback and the node's index in a fault.
 */
#include "gltf/matrix_decomposition.h"
#include "gltf/parse_categories.h"
#include "gltf/parse_members.h"
#include "gltf/parse_object_array.h"

namespace Gltf::Parsing {
namespace {

// A "matrix" defines the transform on its own; translation, rotation and scale written beside it are
// still type-checked but do not apply. Rotations are kept as written, not normalised.
ParseError ParseNode(const JsonValue& object, Node& node, ParseContext& context) {
    constexpr const char* kThree = "an array of 3 numbers within float range";
    std::optional<std::array<float, 3>> translation;
    std::optional<std::array<float, 4>> rotation;
    std::optional<std::array<float, 3>> scale;
    std::optional<std::array<float, 16>> matrix;
    // Reads run in this order and stop at the first failure, which is the one reported. A matrix
    // of 15 numbers is refused here, before any decomposition. The name and mesh index go straight
    // into the node, so a refused node may be partly filled.
    if (!Member(context, ReadName(object, node.name, context.budget), object, "name", kString) ||
        !Member(context, ReadSize(object, "mesh", node.meshIndex), object, "mesh", kSize) ||
        !Member(context, ReadFloats(object, "translation", translation), object, "translation", kThree) ||
        !Member(context, ReadFloats(object, "rotation", rotation), object, "rotation",
                "an array of 4 numbers within float range") ||
        !Member(context, ReadFloats(object, "scale", scale), object, "scale", kThree) ||
        !Member(context, ReadFloats(object, "matrix", matrix), object, "matrix",
                "an array of 16 numbers within float range")) {
        return ParseError::InvalidGltf;
    }
    if (matrix) {
        const DecomposedTransform transform = DecomposeMatrix(*matrix);
        node.translation = transform.translation;
        node.rotation = transform.rotation;
        node.scale = transform.scale;
        return ParseError::None;
    }
    // Parts that were left out keep the values Node starts with: a node with only "translation"
    // [1, 2, 3] takes those numbers and leaves its rotation and scale alone.
    node.translation = translation.value_or(node.translation);
    node.rotation = rotation.value_or(node.rotation);
    node.scale = scale.value_or(node.scale);
    return ParseError::None;
}

}  // namespace

ParseError ParseNodes(const JsonValue& root, ParseContext& context, std::vector<Node>& out) {
    return ParseObjectArray(root, "nodes", Category::Nodes, context, out, ParseNode);
}

}  // namespace Gltf::Parsing
