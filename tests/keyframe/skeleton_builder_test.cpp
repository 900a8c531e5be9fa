#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "keyframe/skeleton.h"

namespace {

using keyframe::RawSkeleton;
using keyframe::Skeleton;
using keyframe::SkeletonBuilder;
using keyframe::Transform;

constexpr std::int16_t kNone = Skeleton::kNoParent;

RawSkeleton::Joint Joint(std::string name, std::vector<RawSkeleton::Joint> children = {}) {
    Transform transform;
    // A rest pose that identifies the joint by name length, to check poses follow their joints.
    transform.translation = {static_cast<float>(name.size()), 0.0f, 0.0f};
    return {std::move(name), transform, std::move(children)};
}

std::vector<std::string> Names(const Skeleton& skeleton) {
    return {skeleton.JointNames().begin(), skeleton.JointNames().end()};
}

std::vector<std::int16_t> Parents(const Skeleton& skeleton) {
    return {skeleton.JointParents().begin(), skeleton.JointParents().end()};
}

TEST(SkeletonBuilder, FlatSkeletonKeepsListOrder) {
    RawSkeleton raw;
    raw.roots = {Joint("pelvis"), Joint("b"), Joint("head")};
    raw.roots[1].transform.rotation = {0.1f, 0.2f, 0.3f, 0.9f};

    const auto skeleton = SkeletonBuilder()(raw);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(Names(*skeleton), (std::vector<std::string>{"pelvis", "b", "head"}));
    EXPECT_EQ(Parents(*skeleton), (std::vector<std::int16_t>{kNone, kNone, kNone}));
    ASSERT_EQ(skeleton->JointRestPoses().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(skeleton->JointRestPoses()[i].translation, raw.roots[i].transform.translation);
        EXPECT_EQ(skeleton->JointRestPoses()[i].rotation, raw.roots[i].transform.rotation);
    }
}

TEST(SkeletonBuilder, NestedJointsComeDepthFirstWithTheirParents) {
    RawSkeleton raw;
    raw.roots = {Joint("a", {Joint("bb", {Joint("ccc")}), Joint("dddd")}), Joint("eeeee", {Joint("ffffff")})};
    EXPECT_EQ(raw.NumJoints(), 6);

    const auto skeleton = SkeletonBuilder()(raw);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(Names(*skeleton), (std::vector<std::string>{"a", "bb", "ccc", "dddd", "eeeee", "ffffff"}));
    EXPECT_EQ(Parents(*skeleton), (std::vector<std::int16_t>{kNone, 0, 1, 0, kNone, 4}));
    for (int i = 0; i < skeleton->NumJoints(); ++i) {
        EXPECT_EQ(skeleton->JointRestPoses()[i].translation.x, static_cast<float>(i + 1));
    }
}

TEST(SkeletonBuilder, EmptyRawSkeletonBuildsNoJoints) {
    const auto skeleton = SkeletonBuilder()(RawSkeleton{});
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->NumJoints(), 0);
    EXPECT_TRUE(skeleton->JointParents().empty());
    EXPECT_TRUE(skeleton->JointRestPoses().empty());
}

RawSkeleton FlatOf(int count) {
    RawSkeleton raw;
    for (int i = 0; i < count; ++i) {
        raw.roots.push_back(Joint("j" + std::to_string(i)));
    }
    return raw;
}

// One root with `depth` - 1 descendants, each the only child of the one before.
RawSkeleton ChainOf(int depth) {
    RawSkeleton raw;
    RawSkeleton::Joint tip = Joint("j" + std::to_string(depth - 1));
    for (int i = depth - 2; i >= 0; --i) {
        RawSkeleton::Joint parent = Joint("j" + std::to_string(i));
        parent.children.push_back(std::move(tip));
        tip = std::move(parent);
    }
    raw.roots.push_back(std::move(tip));
    return raw;
}

TEST(SkeletonBuilder, AcceptsAtMostMaxJointsCountingDescendants) {
    EXPECT_NE(SkeletonBuilder()(FlatOf(Skeleton::kMaxJoints)), nullptr);
    EXPECT_EQ(SkeletonBuilder()(FlatOf(Skeleton::kMaxJoints + 1)), nullptr);
    EXPECT_EQ(SkeletonBuilder()(ChainOf(Skeleton::kMaxJoints + 1)), nullptr);

    const auto chain = SkeletonBuilder()(ChainOf(Skeleton::kMaxJoints));
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->NumJoints(), Skeleton::kMaxJoints);
    for (int i = 0; i < chain->NumJoints(); ++i) {
        ASSERT_EQ(chain->JointNames()[i], "j" + std::to_string(i));
        ASSERT_EQ(chain->JointParents()[i], i - 1);
    }
}

}  // namespace
