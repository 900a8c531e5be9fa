/*
 * Builds small glTF documents in memory, loads them through the import fixtures and checks the
 * skeleton and rest pose that CreateSkeleton derives from their nodes. The expected joint names
 * and rest poses depend on the order of the AddNode calls. Data comes back even when no skeleton
 * could be made, which is why the limit test asserts the result before its skeleton.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_fixtures.h"

namespace {

using fixture::GltfBuilder;
using fixture::NodeSpec;
using Serialization::GLTFImport;

std::vector<std::string> JointNames(const Keyframe::Skeleton& skeleton) {
    return {skeleton.JointNames().begin(), skeleton.JointNames().end()};
}

// An original name, even an empty one, stands in for the node name: node 1 gives Jaw, so node 4
// repeats it, and node 6 repeats the empty name of node 2. Eight nodes leave four joints.
TEST(CreateSkeleton, FirstNodeBearingANameDefinesTheJoint) {
    GltfBuilder builder;
    builder.AddNode({.name = "Root"});
    builder.AddNode({.name = "Jaw.001", .originalName = "Jaw"});
    builder.AddNode({.name = ""});
    builder.AddNode({.name = "Head", .translation = {{0, 1, 0}}, .rotation = {{0, 0, 0.6f, 0.8f}}, .scale = {{2, 2, 2}}});
    builder.AddNode({.name = "Jaw"});
    builder.AddNode({.name = ""});
    builder.AddNode({.name = "Hand", .originalName = ""});
    builder.AddNode({.name = "Head", .translation = {{5, 5, 5}}});
    // A child listed before its parent keeps its place.
    builder.Json()["nodes"][0].AddMember("children", rapidjson::Value(rapidjson::kArrayType).PushBack(3, builder.Allocator()),
                                         builder.Allocator());

    const auto loaded = import_test::Load(builder);
    ASSERT_TRUE(loaded);
    const auto data = GLTFImport::CreateSkeleton(*loaded);
    ASSERT_TRUE(data->skeleton);
    EXPECT_EQ(JointNames(*data->skeleton), (std::vector<std::string>{"Root", "Jaw", "", "Head"}));
    ASSERT_EQ(data->restPose.size(), 4u);
    const Keyframe::Transform& head = data->restPose[3];
    EXPECT_EQ(head.translation, (Keyframe::Float3{0, 1, 0}));
    EXPECT_EQ(head.rotation, (Keyframe::Quaternion{0, 0, 0.6f, 0.8f}));
}

// The quaternion has length 2, so any normalising on import would turn w into 1 and fail.
TEST(CreateSkeleton, RotationIsKeptAsStored) {
    GltfBuilder builder;
    builder.AddNode({.name = "a", .rotation = {{0, 0, 0, 2}}});
    const auto data = GLTFImport::CreateSkeleton(*import_test::Load(builder));
    EXPECT_EQ(data->restPose[0].rotation, (Keyframe::Quaternion{0, 0, 0, 2}));
}

TEST(CreateSkeleton, JointLimit) {
    for (const std::size_t distinct : {std::size_t{0}, std::size_t{1024}, std::size_t{1025}}) {
        GltfBuilder builder;
        for (std::size_t i = 0; i < distinct; ++i) {
            builder.AddNode({.name = "joint" + std::to_string(i)});
        }
        // Duplicates beyond the limit do not count.
        for (std::size_t i = 0; i < distinct && i < 10; ++i) {
            builder.AddNode({.name = "joint" + std::to_string(i)});
        }
        const auto data = GLTFImport::CreateSkeleton(*import_test::Load(builder));
        ASSERT_TRUE(data);
        // With 1024 distinct names the document has 1034 nodes and still passes; one more distinct
        // name leaves the skeleton null.
        if (distinct <= 1024) {
            ASSERT_TRUE(data->skeleton) << distinct;
            EXPECT_EQ(static_cast<std::size_t>(data->skeleton->NumJoints()), distinct);
            EXPECT_EQ(data->restPose.size(), distinct);
        } else {
            EXPECT_FALSE(data->skeleton) << distinct;
        }
    }
}

}  // namespace
