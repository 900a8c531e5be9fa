#pragma once
// What a preview needs to know of the model's nodes and meshes, read from its JSON as the library
// reads a skeleton: a node's joint name is its "original_name" extras string when it has one, else
// its name, and the first node of a name stands for it; a "matrix" is decomposed into the same
// translation, rotation and scale the library's loader gives.

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gltf/json_value.h"

#include "budget/resource_budget.h"
#include "keyframe/math.h"

namespace Cli {

struct ModelMesh {
    // Its "targetNames" extras when they are all strings and as many as the mesh has morph targets.
    std::optional<std::vector<std::string>> targetNames;
    // The mesh's "weights" when there is one per morph target.
    std::optional<std::vector<float>> weights;
};

struct ModelNode {
    std::string jointName;
    Keyframe::Transform rest;
    bool hasMatrix = false;
    std::optional<std::size_t> mesh;  // an index below ModelNodes::meshes.size()
    // The node's own "weights", which override its mesh's, when there is one per morph target.
    std::optional<std::vector<float>> weights;
};

struct ModelNodes {
    std::vector<ModelNode> nodes;
    std::vector<ModelMesh> meshes;
    // Joint name to the first node that bears it.
    std::map<std::string, std::size_t> jointNodes;
};

struct ModelNodesResult {
    std::optional<ModelNodes> model;
    std::string error;  // which member is malformed, when model is empty
};

// What the tables hold is charged to `budget` first; a refused charge throws Budget::BudgetExceeded.
// `root` is a model's JSON as ReadModelFile checked it.
ModelNodesResult ReadModelNodes(const Gltf::JsonValue& root, Budget::ResourceBudget& budget);

// The weights a mesh node rests at: the node's own, else its mesh's, else all 0.
std::vector<float> RestWeights(const ModelNodes& model, std::size_t node, std::size_t targetCount);

}  // namespace Cli
