/*
 * Checks that SkeletonBuilder turns a list of names into a skeleton with one joint per name in the
 * same order, builds an empty skeleton from an empty list, and returns null above the joint limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyframe/skeleton.h"

namespace {

using Keyframe::Skeleton;
using Keyframe::SkeletonBuilder;

std::vector<std::string> Names(const Skeleton& skeleton) {
    return {skeleton.JointNames().begin(), skeleton.JointNames().end()};
}

TEST(SkeletonBuilder, JointsKeepListOrder) {
    // The empty name must hold its place as a joint: dropping it would move "head" from index 3 to
    // 2.
    const auto skeleton = SkeletonBuilder()({"pelvis", "b", "", "head"});
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->NumJoints(), 4);
    EXPECT_EQ(Names(*skeleton), (std::vector<std::string>{"pelvis", "b", "", "head"}));
}

TEST(SkeletonBuilder, EmptyListBuildsNoJoints) {
    const auto skeleton = SkeletonBuilder()({});
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->NumJoints(), 0);
    EXPECT_TRUE(skeleton->JointNames().empty());
}

std::vector<std::string> NamesOf(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back("j" + std::to_string(i));
    }
    return names;
}

// Tries both sides of the limit, one joint too many and then exactly kMaxJoints, so an off-by-one
// in either direction fails.
TEST(SkeletonBuilder, AcceptsAtMostMaxJoints) {
    EXPECT_EQ(SkeletonBuilder()(NamesOf(Skeleton::kMaxJoints + 1)), nullptr);

    const auto largest = SkeletonBuilder()(NamesOf(Skeleton::kMaxJoints));
    ASSERT_NE(largest, nullptr);
    ASSERT_EQ(largest->NumJoints(), Skeleton::kMaxJoints);
    for (int i = 0; i < largest->NumJoints(); ++i) {
        ASSERT_EQ(largest->JointNames()[i], "j" + std::to_string(i));
    }
}

}  // namespace
