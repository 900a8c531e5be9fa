#pragma once
// The runtime skeleton: its joint names, in joint index order, and its builder. Joints have no parent
// and no rest pose here: each joint's track is reduced and written on its own, and the rest pose an
// additive clip needs travels beside the skeleton (Animation::SkeletonData).

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Keyframe {

class Skeleton {
public:
    // Joints: the most a skeleton may have; a clip reduced against it holds one track per joint,
    // within RawAnimation::kMaxTracks.
    static constexpr int kMaxJoints = 1024;

    int NumJoints() const { return static_cast<int>(names_.size()); }
    std::span<const std::string> JointNames() const { return names_; }

private:
    friend class SkeletonBuilder;
    std::vector<std::string> names_;
};

class SkeletonBuilder {
public:
    // One joint per name, in list order; empty when there are more than Skeleton::kMaxJoints names.
    [[nodiscard]] std::unique_ptr<Skeleton> operator()(std::vector<std::string> names) const;
};

}  // namespace Keyframe
