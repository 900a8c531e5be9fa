#pragma once
// The rest pose of a file's joints, for the curves only one of two compared files holds: where a file
// has no curve, its node of that joint name stands still at its own transform. A filler curve (the one
// key the library writes for a joint the clip does not animate) is then checked like any other.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "budget/resource_budget.h"
#include "cli/shared/clip_evaluation.h"
#include "gltf/document.h"
#include "serialization/import/loaded_gltf.h"

namespace Cli {

struct RestTransform {
    std::array<float, 3> translation{0.0f, 0.0f, 0.0f};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
};

// Which of several nodes bearing one name stands for the joint: the library takes a skeleton file's
// rest pose from the first, and fills a joint a clip does not animate from the clip file's last.
enum class NodeOfName { First, Last };

// A name that several nodes of a file bear.
struct DuplicatedName {
    std::string_view name;
    std::size_t nodes = 0;
};

// Each joint name of a file with the transform of one node (in node order) bearing it, nodes named as
// import names joints ("original_name" extras first).
class RestPose {
public:
    // Empty when the table would pass `budget`. The names point into `file`, which must outlive it.
    static std::optional<RestPose> Read(const Serialization::LoadedGLTF& file, Budget::ResourceBudget& budget,
                                        NodeOfName which);

    // Null when no node bears the name.
    const RestTransform* Find(std::string_view joint) const;
    // Calls `visit` with each joint's name and transform, in name order.
    void ForEachJoint(const std::function<void(std::string_view, RestTransform&)>& visit);
    // The names several nodes bear, in name order.
    const std::vector<DuplicatedName>& Duplicates() const { return duplicates_; }

private:
    struct Joint {
        std::string_view name;
        std::size_t node = 0;
        RestTransform transform;
    };
    std::vector<Joint> joints_;  // sorted by name, one per name
    std::vector<DuplicatedName> duplicates_;
};

// What `rest` holds for a translation, rotation or scale curve, as a curve of one key that points into
// `rest`; for weights, RestWeightCurve.
CurveView RestCurve(const RestTransform& rest, Gltf::AnimationPath path);

// A morph target's weight where no channel drives it: 0, the glTF default (a mesh's own default
// weights are not read).
CurveView RestWeightCurve();

}  // namespace Cli
