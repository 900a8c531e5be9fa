/*
 * Builds the node and mesh tables of a model from its JSON. Meshes are read first, because a
 * node's mesh index is checked against them and its weights are measured against that mesh's morph
 * target count. A malformed node member refuses the whole model, while unusable weights or target
 * names merely count as absent. Memory for the tables is charged to the budget before it is
 * allocated. RestWeights later picks a node's resting weights from the finished tables.
 */
#include "cli/preview/preview_model_nodes.h"

#include "cli/shared/held_bytes.h"
#include "gltf/matrix_decomposition.h"
#include "gltf/parse_members.h"

namespace Cli {
namespace {

using Gltf::JsonValue;
using Gltf::Parsing::FindMember;

// A map entry's own allocation beside its key and value, rounded up.
constexpr std::size_t kMapEntryBytes = 64;

// Charges for the text before copying it; the explicit length keeps zero characters inside the
// string.
std::string Copy(const JsonValue& text, Budget::ResourceBudget& budget) {
    budget.Charge(TextBytes(text.GetStringLength()));
    return std::string(text.GetString(), text.GetStringLength());
}

// The array member `key` (null when absent), false when an element is not an object.
bool ObjectArray(const JsonValue& root, const char* key, const JsonValue*& out) {
    // GetArray needs `out` to be an array, which ReadModelFile has made sure of for the members
    // asked for here.
    out = FindMember(root, key);
    if (out == nullptr) {
        return true;
    }
    for (const JsonValue& element : out->GetArray()) {
        if (!element.IsObject()) {
            return false;
        }
    }
    return true;
}

// One number per morph target, or nothing when the member is absent or of another length or type.
std::optional<std::vector<float>> Weights(const JsonValue& object, std::size_t targetCount,
                                          Budget::ResourceBudget& budget) {
    // A mesh without morph targets gives nothing even for an empty list, and one entry that does
    // not convert discards the whole list rather than leaving a gap.
    const JsonValue* weights = FindMember(object, "weights");
    if (weights == nullptr || !weights->IsArray() || weights->Size() != targetCount || targetCount == 0) {
        return std::nullopt;
    }
    budget.ChargeArray(targetCount, sizeof(float));
    std::vector<float> values;
    values.reserve(targetCount);
    for (const JsonValue& weight : weights->GetArray()) {
        float value = 0.0f;
        if (!Gltf::Parsing::ToFloat(weight, value)) {
            return std::nullopt;
        }
        values.push_back(value);
    }
    return values;
}

// Morph targets per primitive; every primitive of a mesh has the same number.
std::size_t TargetCount(const JsonValue& mesh) {
    // Only the first primitive is looked at; a mesh with no primitives or no target list counts as
    // 0.
    const JsonValue* primitives = FindMember(mesh, "primitives");
    if (primitives == nullptr || !primitives->IsArray() || primitives->Empty()) {
        return 0;
    }
    const JsonValue* targets = FindMember((*primitives)[0], "targets");
    return targets != nullptr && targets->IsArray() ? targets->Size() : 0;
}

// Follows the same all-or-nothing rule as Weights: three names for a mesh with four targets, or
// one name that is not a string, give no names at all.
std::optional<std::vector<std::string>> TargetNames(const JsonValue& mesh, std::size_t targetCount,
                                                    Budget::ResourceBudget& budget) {
    const JsonValue* extras = FindMember(mesh, "extras");
    const JsonValue* names = extras != nullptr ? FindMember(*extras, "targetNames") : nullptr;
    if (names == nullptr || !names->IsArray() || names->Size() != targetCount || targetCount == 0) {
        return std::nullopt;
    }
    budget.ChargeArray(targetCount, sizeof(std::string));
    std::vector<std::string> copied;
    copied.reserve(targetCount);
    for (const JsonValue& name : names->GetArray()) {
        if (!name.IsString()) {
            return std::nullopt;
        }
        copied.push_back(Copy(name, budget));
    }
    return copied;
}

// The target count is found first, since both lists are accepted only at that length.
ModelMesh ReadMesh(const JsonValue& object, Budget::ResourceBudget& budget) {
    const std::size_t targets = TargetCount(object);
    return {TargetNames(object, targets, budget), Weights(object, targets, budget)};
}

// Null when the extras, the member or a string value is missing, so the caller falls back to the
// node's "name".
const JsonValue* OriginalName(const JsonValue& node) {
    const JsonValue* extras = FindMember(node, "extras");
    const JsonValue* name = extras != nullptr ? FindMember(*extras, "original_name") : nullptr;
    return name != nullptr && name->IsString() ? name : nullptr;
}

// False when a member the preview reads is malformed.
bool ReadNode(const JsonValue& object, const std::vector<ModelMesh>& meshes, const std::vector<std::size_t>& targets,
              ModelNode& node, Budget::ResourceBudget& budget) {
    std::optional<std::array<float, 3>> translation;
    std::optional<std::array<float, 4>> rotation;
    std::optional<std::array<float, 16>> matrix;
    std::optional<std::string_view> name;
    if (!Gltf::Parsing::ReadFloats(object, "translation", translation) ||
        !Gltf::Parsing::ReadFloats(object, "rotation", rotation) || !Gltf::Parsing::ReadFloats(object, "matrix", matrix) ||
        !Gltf::Parsing::ReadString(object, "name", name) || !Gltf::Parsing::ReadSize(object, "mesh", node.mesh)) {
        return false;
    }
    // This check is what lets the code below index `targets`, and RestWeights index `meshes`,
    // without testing again.
    if (node.mesh && *node.mesh >= meshes.size()) {
        return false;
    }
    if (const JsonValue* original = OriginalName(object)) {
        node.jointName = Copy(*original, budget);
    } else if (name) {
        budget.Charge(TextBytes(name->size()));
        node.jointName.assign(*name);
    }
    // The matrix replaces any translation and rotation read above, so a node that has both follows
    // its matrix.
    if (matrix) {
        const Gltf::DecomposedTransform decomposed = Gltf::DecomposeMatrix(*matrix);
        translation = decomposed.translation;
        rotation = decomposed.rotation;
        node.hasMatrix = true;
    }
    if (translation) {
        node.rest.translation = {(*translation)[0], (*translation)[1], (*translation)[2]};
    }
    if (rotation) {
        node.rest.rotation = {(*rotation)[0], (*rotation)[1], (*rotation)[2], (*rotation)[3]};
    }
    if (node.mesh) {
        // Measured against the target count of the node's own mesh; a node without a mesh keeps no
        // weights.
        node.weights = Weights(object, targets[*node.mesh], budget);
    }
    return true;
}

}  // namespace

ModelNodesResult ReadModelNodes(const JsonValue& root, Budget::ResourceBudget& budget) {
    const JsonValue* nodes = nullptr;
    const JsonValue* meshes = nullptr;
    if (!ObjectArray(root, "nodes", nodes)) {
        return {std::nullopt, "a node is not an object"};
    }
    if (!ObjectArray(root, "meshes", meshes)) {
        return {std::nullopt, "a mesh is not an object"};
    }
    ModelNodes model;
    std::vector<std::size_t> targets;
    if (meshes != nullptr) {
        // One charge covers both tables, which grow together: entry i of `targets` is the target
        // count of entry i of `model.meshes`, as ReadNode relies on.
        budget.ChargeArray(meshes->Size(), AddBytes(sizeof(ModelMesh), sizeof(std::size_t)));
        model.meshes.reserve(meshes->Size());
        targets.reserve(meshes->Size());
        for (const JsonValue& mesh : meshes->GetArray()) {
            model.meshes.push_back(ReadMesh(mesh, budget));
            targets.push_back(TargetCount(mesh));
        }
    }
    // A model without nodes is not an error; its meshes are still returned.
    if (nodes == nullptr) {
        return {std::move(model), {}};
    }
    budget.ChargeArray(nodes->Size(), AddBytes(sizeof(ModelNode), kMapEntryBytes));
    model.nodes.reserve(nodes->Size());
    for (const JsonValue& object : nodes->GetArray()) {
        // The node is added before it is read, so its index is the size less one, both in the
        // error text and in the name map.
        ModelNode& node = model.nodes.emplace_back();
        if (!ReadNode(object, model.meshes, targets, node, budget)) {
            return {std::nullopt, "node " + std::to_string(model.nodes.size() - 1) + " is malformed"};
        }
        budget.Charge(TextBytes(node.jointName.size()));
        // emplace leaves an existing entry alone, so if nodes 2 and 5 share a name, the name keeps
        // leading to node 2.
        model.jointNodes.emplace(node.jointName, model.nodes.size() - 1);
    }
    return {std::move(model), {}};
}

// `node` must be a valid index, as it is not checked. Each list is used only if its length equals
// `targetCount`: asked for 3, a node holding 2 weights is passed over for its mesh's, and if those
// do not fit either, the result is three zeros.
std::vector<float> RestWeights(const ModelNodes& model, std::size_t node, std::size_t targetCount) {
    const ModelNode& holder = model.nodes[node];
    if (holder.weights && holder.weights->size() == targetCount) {
        return *holder.weights;
    }
    if (holder.mesh) {
        const std::optional<std::vector<float>>& meshWeights = model.meshes[*holder.mesh].weights;
        if (meshWeights && meshWeights->size() == targetCount) {
            return *meshWeights;
        }
    }
    return std::vector<float>(targetCount, 0.0f);
}

}  // namespace Cli
