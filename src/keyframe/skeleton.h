#pragma once
// The runtime skeleton (joint names and parents, depth-first order) and its builder.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "keyframe/math.h"

namespace keyframe {

struct RawSkeleton {
    struct Joint {
        std::string name;
        Transform transform{};
        std::vector<Joint> children;
    };
    std::vector<Joint> roots;

    int NumJoints() const;
};

class Skeleton {
public:
    static constexpr int kMaxJoints = 1024;
    static constexpr std::int16_t kNoParent = -1;

    int NumJoints() const { return static_cast<int>(names_.size()); }
    std::span<const std::string> JointNames() const { return names_; }
    std::span<const std::int16_t> JointParents() const { return parents_; }
    std::span<const Transform> JointRestPoses() const { return restPoses_; }

private:
    friend class SkeletonBuilder;
    std::vector<std::string> names_;
    std::vector<std::int16_t> parents_;
    std::vector<Transform> restPoses_;
};

class SkeletonBuilder {
public:
    // Joints in depth-first order (each joint, then its children); empty when the raw skeleton has
    // more than Skeleton::kMaxJoints joints.
    std::unique_ptr<Skeleton> operator()(const RawSkeleton& raw) const;
};

}  // namespace keyframe
