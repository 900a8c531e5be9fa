#include <cstddef>
#include <cstdint>
#include <vector>

#include "keyframe/skeleton.h"

namespace keyframe {

std::unique_ptr<Skeleton> SkeletonBuilder::operator()(const RawSkeleton& raw) const {
    const int jointCount = raw.NumJoints();
    if (jointCount > Skeleton::kMaxJoints) {
        return nullptr;
    }

    auto skeleton = std::make_unique<Skeleton>();
    const auto size = static_cast<std::size_t>(jointCount);
    skeleton->names_.reserve(size);
    skeleton->parents_.reserve(size);
    skeleton->restPoses_.reserve(size);

    // Depth-first with an explicit stack: siblings are pushed in reverse so that they pop in list
    // order, and a joint's children pop before its next sibling.
    struct Pending {
        const RawSkeleton::Joint* joint;
        std::int16_t parent;
    };
    std::vector<Pending> pending;
    pending.reserve(size);
    for (auto root = raw.roots.rbegin(); root != raw.roots.rend(); ++root) {
        pending.push_back({&*root, Skeleton::kNoParent});
    }
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        // At most kMaxJoints joints, so every index fits a parent entry.
        const auto index = static_cast<std::int16_t>(skeleton->names_.size());
        skeleton->names_.push_back(next.joint->name);
        skeleton->parents_.push_back(next.parent);
        skeleton->restPoses_.push_back(next.joint->transform);
        const std::vector<RawSkeleton::Joint>& children = next.joint->children;
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            pending.push_back({&*child, index});
        }
    }
    return skeleton;
}

}  // namespace keyframe
