/*
 * Reads the nodes of a file into a table of rest transforms sorted by joint name, and presents a
 * transform as a curve of one key. Read does the sorting, notes the names borne more than once and
 * then keeps one node per name; Find depends on that order for its binary search. The curves own
 * nothing: they point into the transform they were made from or at the constants below, so the
 * transform has to outlive them.
 */
#include "cli/compare/compare_rest_pose_curves.h"

#include <algorithm>
#include <string>

#include "cli/shared/held_bytes.h"

namespace Cli {
namespace {

// Every rest curve is a single key, held at every time: the time it stands at does not matter.
constexpr float kHeldKeyTime = 0.0f;
// The views returned below point at this value and at `kHeldKeyTime`, so both must stay at
// namespace scope; locals would leave the views dangling.
constexpr float kRestWeight = 0.0f;

}  // namespace

std::optional<RestPose> RestPose::Read(const Serialization::LoadedGLTF& file, Budget::ResourceBudget& budget,
                                       NodeOfName which) {
    const std::vector<Gltf::Node>& nodes = file.asset.nodes;
    // The budget is charged before the memory is reserved, so a refusal costs no allocation.
    if (!budget.TryCharge(ArrayBytes(nodes.size(), sizeof(Joint)))) {
        return std::nullopt;
    }
    RestPose pose;
    pose.joints_.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Gltf::Node& node = nodes[i];
        pose.joints_.push_back(
            {Serialization::JointName(file, i), i, {node.translation, node.rotation, node.scale}});
    }
    // The node that stands for its name leads the run of that name and is the one kept.
    const bool first = which == NodeOfName::First;
    // Comparing node indices within a name makes the order total. Nodes B, A, B with Last sort to
    // A1, B2, B0, so node 2 leads the run of B.
    std::sort(pose.joints_.begin(), pose.joints_.end(), [first](const Joint& a, const Joint& b) {
        return a.name != b.name ? a.name < b.name : (first ? a.node < b.node : a.node > b.node);
    });
    std::size_t duplicated = 0;
    for (std::size_t i = 1; i < pose.joints_.size(); ++i) {
        // True at the second entry of a run only, so a run counts once whatever its length: A A A
        // B B counts at indices 1 and 4, giving 2.
        const bool startsRun = pose.joints_[i].name == pose.joints_[i - 1].name &&
                               (i < 2 || pose.joints_[i - 2].name != pose.joints_[i].name);
        duplicated += startsRun ? 1 : 0;
    }
    if (!budget.TryCharge(ArrayBytes(duplicated, sizeof(DuplicatedName)))) {
        return std::nullopt;
    }
    pose.duplicates_.reserve(duplicated);
    for (std::size_t i = 0; i < pose.joints_.size();) {
        std::size_t end = i + 1;
        while (end < pose.joints_.size() && pose.joints_[end].name == pose.joints_[i].name) {
            ++end;
        }
        if (end - i > 1) {
            pose.duplicates_.push_back({pose.joints_[i].name, end - i});
        }
        i = end;
    }
    // `std::unique` keeps the first of each run, the node the sort put in front. This has to
    // follow the counting above, which needs the repeated entries.
    pose.joints_.erase(std::unique(pose.joints_.begin(), pose.joints_.end(),
                                   [](const Joint& a, const Joint& b) { return a.name == b.name; }),
                       pose.joints_.end());
    return pose;
}

const RestTransform* RestPose::Find(std::string_view joint) const {
    const auto found = std::lower_bound(joints_.begin(), joints_.end(), joint,
                                        [](const Joint& entry, std::string_view name) { return entry.name < name; });
    return found != joints_.end() && found->name == joint ? &found->transform : nullptr;
}

void RestPose::ForEachJoint(const std::function<void(std::string_view, RestTransform&)>& visit) {
    for (Joint& joint : joints_) {
        // The visitor may change the transform, but gets the name by value, so the sorted order
        // holds.
        visit(joint.name, joint.transform);
    }
}

CurveView RestCurve(const RestTransform& rest, Gltf::AnimationPath path) {
    const std::span<const float> time(&kHeldKeyTime, 1);
    switch (path) {
        case Gltf::AnimationPath::Rotation: return {time, rest.rotation, 4, 0, 4, true};
        case Gltf::AnimationPath::Scale: return {time, rest.scale, 3, 0, 3};
        case Gltf::AnimationPath::Weights: return RestWeightCurve();
        case Gltf::AnimationPath::Translation: break;
    }
    // Translation leaves the switch to share this return, which also covers a value outside the
    // enumerators.
    return {time, rest.translation, 3, 0, 3};
}

CurveView RestWeightCurve() {
    return {std::span<const float>(&kHeldKeyTime, 1), std::span<const float>(&kRestWeight, 1)};
}

}  // namespace Cli
