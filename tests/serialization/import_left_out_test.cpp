// What import reports it left out: each skipped channel lands under one heading, and gathering the
// report changes nothing in the clip.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "import_fixtures.h"

namespace {

using fixture::GltfBuilder;
using import_test::FirstSampler;
using import_test::SamplerAccessor;
using Serialization::ChannelFault;
using Serialization::GLTFImport;
using Serialization::LeftOut;

// Compares keys exactly, with no tolerance. The four-iterator std::equal also compares lengths, so
// a missing key gives false and neither vector is read past its end.
template <typename Key>
bool SameKeyList(const std::vector<Key>& a, const std::vector<Key>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Key& x, const Key& y) { return x.time == y.time && x.value == y.value; });
}

bool SameMorphKeys(const std::vector<Keyframe::RawFloatKeyframe>& a, const std::vector<Keyframe::RawFloatKeyframe>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.ratio == y.ratio && x.value == y.value;
    });
}

// Both clips need a raw animation, which is dereferenced without a check. The shape tests come
// first because the loops below index both clips with the counts of one.
bool SameKeys(const Animation::ClipData& a, const Animation::ClipData& b) {
    const Keyframe::RawAnimation& x = *a.rawAnimation;
    const Keyframe::RawAnimation& y = *b.rawAnimation;
    // Negating each side turns it into a boolean, so the last test is true when just one clip has
    // morph tracks. Past this return, testing a alone is enough before dereferencing either.
    if (x.duration != y.duration || x.tracks.size() != y.tracks.size() || !a.morphTracks != !b.morphTracks) {
        return false;
    }
    for (std::size_t k = 0; k < x.tracks.size(); ++k) {
        if (!SameKeyList(x.tracks[k].translations, y.tracks[k].translations) ||
            !SameKeyList(x.tracks[k].rotations, y.tracks[k].rotations)) {
            return false;
        }
    }
    for (std::size_t m = 0; a.morphTracks && m < Animation::kMorphTrackCount; ++m) {
        if (!SameMorphKeys(a.morphTracks->tracks[m].keyframes, b.morphTracks->tracks[m].keyframes)) {
            return false;
        }
    }
    return true;
}

// Imports the first animation against joints "Head" and "Spine", with and without a report, and
// expects the same clip from both.
LeftOut ImportLeftOut(const GltfBuilder& builder, const char* what) {
    const auto loaded = import_test::Load(builder);
    // gtest's ASSERT macros return void and cannot be used in a function that returns a value, so
    // a failed load is recorded here and an empty report goes back to the caller.
    EXPECT_TRUE(loaded) << what;
    if (!loaded) {
        return {};
    }
    const auto skeleton = import_test::FlatSkeleton({"Head", "Spine"});
    LeftOut leftOut;
    const auto reported =
        GLTFImport::CreateRawAnimation(*loaded, loaded->asset.animations[0], *skeleton, nullptr, &leftOut);
    const auto plain = GLTFImport::CreateRawAnimation(*loaded, loaded->asset.animations[0], *skeleton);
    // The && stops before SameKeys when either import returned null, so a refused import fails the
    // expectation instead of being dereferenced.
    EXPECT_TRUE(reported && plain && SameKeys(*reported, *plain)) << what;
    return leftOut;
}

// The typed zero makes std::accumulate sum in std::size_t; a plain 0 would sum in int.
std::size_t UnreadableTotal(const LeftOut& leftOut) {
    return std::accumulate(leftOut.unreadableChannels.begin(), leftOut.unreadableChannels.end(), std::size_t{0});
}

// Nodes: 0 Head, 1 Face (mesh 0: jawOpen, eyeUp).
GltfBuilder HeadAndFace() {
    // Node and mesh numbers follow the order of the Add calls, and channels name nodes by number,
    // so nodes added by a test start at 2.
    GltfBuilder builder;
    builder.AddNode({.name = "Head"});
    builder.AddMesh("face", {"jawOpen", "eyeUp"});
    builder.AddNode({.name = "Face", .mesh = 0});
    builder.AddAnimation();
    return builder;
}

void AddTranslation(GltfBuilder& b) { b.AddChannel(0, 0, "translation", {0.0f, 1.0f}, {0, 0, 0, 1, 1, 1}); }
// Values run key by key: jawOpen 1 and eyeUp 0 at time 0, then 0 and 1 at time 1.
void AddWeights(GltfBuilder& b) { b.AddChannel(0, 1, "weights", {0.0f, 1.0f}, {1, 0, 0, 1}); }

// Each case puts its faulty channel first in a fresh document, because the JSON edits address
// channel 0 and sampler 0. The readable rotation channel comes after it, so those edits cannot
// touch it.
TEST(ImportLeftOut, EachUnreadableChannelIsCountedUnderItsFault) {
    struct Case {
        const char* what;
        void (*channel)(GltfBuilder&);
        ChannelFault fault;
    };
    const Case cases[] = {
        {"no target node", [](GltfBuilder& b) { b.AddChannel(0, std::nullopt, "rotation", {1.0f}, {0, 0, 0, 1}); },
         ChannelFault::NoTargetNode},
        {"weights on no node", [](GltfBuilder& b) { b.AddChannel(0, std::nullopt, "weights", {1.0f}, {1, 0}); },
         ChannelFault::NoTargetNode},
        {"node past the end", [](GltfBuilder& b) { b.AddChannel(0, 9, "translation", {1.0f}, {1, 1, 1}); },
         ChannelFault::DanglingNode},
        {"sampler past the end",
         [](GltfBuilder& b) {
             AddTranslation(b);
             b.Json()["animations"][0]["channels"][0]["sampler"] = 5;
         },
         ChannelFault::DanglingSampler},
        {"weights sampler past the end",
         [](GltfBuilder& b) {
             AddWeights(b);
             b.Json()["animations"][0]["channels"][0]["sampler"] = 5;
         },
         ChannelFault::DanglingSampler},
        {"output past the end",
         [](GltfBuilder& b) {
             AddTranslation(b);
             FirstSampler(b)["output"] = 99;
         },
         ChannelFault::DanglingAccessor},
        {"weights input past the end",
         [](GltfBuilder& b) {
             AddWeights(b);
             FirstSampler(b)["input"] = 99;
         },
         ChannelFault::DanglingAccessor},
        {"accessors outside their views",
         [](GltfBuilder& b) {
             AddTranslation(b);
             // Both counts rise to the same 1000, so input and output still agree and the fault is
             // the reach beyond the stored data, not a count mismatch.
             SamplerAccessor(b, "input")["count"] = 1000;
             SamplerAccessor(b, "output")["count"] = 1000;
         },
         ChannelFault::UnreadableAccessor},
        {"MAT4 translations",
         [](GltfBuilder& b) {
             // Two MAT4 values take 32 floats, and 36 are stored, so the accessor stays inside its
             // view and the matrix type alone is at fault.
             b.AddChannel(0, 0, "translation", {0.0f, 1.0f}, std::vector<float>(36, 1.0f));
             SamplerAccessor(b, "output")["type"] = "MAT4";
             SamplerAccessor(b, "output")["count"] = 2;
         },
         ChannelFault::MatrixAccessor},
        {"MAT2 weights",
         [](GltfBuilder& b) {
             // Two float MAT2 values fill the 8 floats exactly, so the accessor still fits its
             // data.
             b.AddChannel(0, 1, "weights", {0.0f, 1.0f}, std::vector<float>(8, 1.0f));
             SamplerAccessor(b, "output")["type"] = "MAT2";
             SamplerAccessor(b, "output")["count"] = 2;
         },
         ChannelFault::MatrixAccessor},
        {"CUBICSPLINE without tangents",
         [](GltfBuilder& b) {
             // A cubic spline stores in-tangent, value and out-tangent per key: 2 keys of 3
             // components need 18 floats, and 6 are given.
             b.AddChannel(0, 0, "translation", {0.0f, 1.0f}, std::vector<float>(6, 1.0f), "CUBICSPLINE");
         },
         ChannelFault::CountMismatch},
        {"CUBICSPLINE weights without tangents",
         [](GltfBuilder& b) {
             // Two keys, three parts and two targets need 12 weights; 4 are given.
             b.AddChannel(0, 1, "weights", {0.0f, 1.0f}, std::vector<float>(4, 1.0f), "CUBICSPLINE");
         },
         ChannelFault::CountMismatch},
        {"empty accessors",
         [](GltfBuilder& b) {
             AddTranslation(b);
             // Emptying both accessors keeps their counts equal, so the lack of keys is reported
             // rather than a mismatch.
             SamplerAccessor(b, "input")["count"] = 0;
             SamplerAccessor(b, "output")["count"] = 0;
         },
         ChannelFault::NoKeys},
        {"weights on a node without a mesh", [](GltfBuilder& b) { b.AddChannel(0, 0, "weights", {1.0f}, {1}); },
         ChannelFault::NoTargetNames},
        {"weights on a mesh without target names",
         [](GltfBuilder& b) {
             AddWeights(b);
             // The target names sit in the mesh extras; without them a weight cannot be tied to a
             // morph track.
             b.Json()["meshes"][0].RemoveMember("extras");
         },
         ChannelFault::NoTargetNames},
        {"weights without max",
         [](GltfBuilder& b) {
             AddWeights(b);
             SamplerAccessor(b, "input").RemoveMember("max");
         },
         ChannelFault::NoTimeBound},
    };
    for (const Case& c : cases) {
        GltfBuilder builder = HeadAndFace();
        c.channel(builder);
        builder.AddChannel(0, 0, "rotation", {0.0f}, {0, 0, 0, 1});  // the clip reaches the skeleton
        const LeftOut leftOut = ImportLeftOut(builder, c.what);
        // The fault's enum value is the index of its counter. A count of 1 here and a total of 1
        // below prove together that no other fault was counted.
        EXPECT_EQ(leftOut.unreadableChannels[static_cast<std::size_t>(c.fault)], 1u) << c.what;
        EXPECT_EQ(UnreadableTotal(leftOut), 1u) << c.what;
        EXPECT_EQ(leftOut.scaleChannels + leftOut.unmatchedJointChannels, 0u) << c.what;
        EXPECT_TRUE(leftOut.morphTargets.empty()) << c.what;
    }
}

// Channels import reads, and weights channels with nothing left to take, leave nothing out.
TEST(ImportLeftOut, ReadChannelsLeaveNothingOut) {
    GltfBuilder builder = HeadAndFace();
    AddTranslation(builder);
    builder.AddChannel(0, 0, "rotation", {0.0f, 1.0f}, {0, 0, 0, 1, 0, 0, 1, 0});
    AddWeights(builder);
    AddWeights(builder);  // both targets already filled by the channel before
    const LeftOut leftOut = ImportLeftOut(builder, "read channels");
    EXPECT_EQ(UnreadableTotal(leftOut), 0u);
    EXPECT_EQ(leftOut.scaleChannels + leftOut.unmatchedJointChannels, 0u);
    EXPECT_TRUE(leftOut.morphTargets.empty());
    EXPECT_TRUE(leftOut.unmatchedJoints.empty());
}

// The joint match is decided before the path: the scale channel on node 3 counts as unmatched, not
// as scale. Unmatched are two channels on node 2 and one each on nodes 3, 4 and 6, which makes 5;
// the two on node 0 make scaleChannels 2.
TEST(ImportLeftOut, ScaleChannelsAndChannelsOnJointsTheSkeletonLacksAreCountedApart) {
    GltfBuilder builder = HeadAndFace();
    builder.AddNode({.name = "Tail"});  // 2
    builder.AddNode({.name = "Tail"});  // 3: the same name, listed once
    builder.AddNode({});  // 4: unnamed, listed by index
    builder.AddNode({.name = "Spine.001", .originalName = "Spine"});  // 5: a joint by its original name
    builder.AddNode({.name = "Head", .originalName = "Jaw"});  // 6: no joint by its original name
    builder.AddChannel(0, 0, "scale", {0.0f, 3.0f}, {1, 1, 1, 2, 2, 2});
    // Two times against one value would be a count mismatch on a path that import reads. A scale
    // channel is counted as scale whatever its accessors hold, so the unreadable total stays 0.
    builder.AddChannel(0, 0, "scale", {0.0f, 1.0f}, {1, 1, 1});  // unreadable, still a scale channel
    builder.AddChannel(0, 2, "translation", {0.0f, 1.0f}, {0, 0, 0, 1, 1, 1});
    builder.AddChannel(0, 2, "rotation", {0.0f, 1.0f}, {0, 0, 0, 1, 0, 0, 0, 1});
    builder.AddChannel(0, 3, "scale", {0.0f, 1.0f}, {1, 1, 1, 2, 2, 2});
    builder.AddChannel(0, 4, "translation", {0.0f, 1.0f}, {0, 0, 0, 1, 1, 1});
    builder.AddChannel(0, 5, "translation", {0.0f, 1.0f}, {0, 0, 0, 1, 1, 1});
    builder.AddChannel(0, 6, "translation", {0.0f, 1.0f}, {0, 0, 0, 1, 1, 1});
    const LeftOut leftOut = ImportLeftOut(builder, "scale and unmatched");
    EXPECT_EQ(leftOut.scaleChannels, 2u);
    EXPECT_EQ(leftOut.unmatchedJointChannels, 5u);
    // Five channels give three entries, in the order their first channels appear: the two Tail
    // nodes share one, and node 6 is listed under its original name.
    ASSERT_EQ(leftOut.unmatchedJoints.size(), 3u);
    EXPECT_EQ(leftOut.unmatchedJoints[0].name, "Tail");
    EXPECT_EQ(leftOut.unmatchedJoints[1].name, "");
    EXPECT_EQ(leftOut.unmatchedJoints[1].index, 4u);
    EXPECT_EQ(leftOut.unmatchedJoints[2].name, "Jaw");
    EXPECT_EQ(UnreadableTotal(leftOut), 0u);
}

// Listed: names without a track on meshes that weights channels drive, once each, readable channel or
// not. Never listed: names with a track (even those a later channel's values are dropped for), and the
// names of meshes no channel drives.
TEST(ImportLeftOut, MorphTargetsWithoutATrackAreListedOncePerName) {
    GltfBuilder builder = HeadAndFace();
    builder.AddMesh("teeth", {"jawOpen", "Freckles", "eyeBlinkLeft"});  // 1
    builder.AddMesh("lashes", {"eyeBlinkLeft", "Freckles", "mouthSmileLeft", "tongueOut"});  // 2: unreadable
    builder.AddMesh("undriven", {"cheekPuff"});  // 3
    builder.AddMesh("unknown", {"Dimple"});  // 4: no name has a track
    builder.AddNode({.name = "Teeth", .mesh = 1});  // 2
    builder.AddNode({.name = "Lashes", .mesh = 2});  // 3
    builder.AddNode({.name = "Undriven", .mesh = 3});  // 4
    builder.AddNode({.name = "Unknown", .mesh = 4});  // 5
    AddWeights(builder);
    // Six weights are two keys of three targets. Its jawOpen values are dropped because the Face
    // channel filled that track first, yet the name is not listed.
    builder.AddChannel(0, 2, "weights", {0.0f, 1.0f}, {0.5f, 0.5f, 0.5f, 1, 1, 1});
    builder.AddChannel(0, 2, "weights", {0.0f, 1.0f}, {0.5f, 0.5f, 0.5f, 1, 1, 1});
    builder.AddChannel(0, 3, "weights", {0.0f, 1.0f}, {0.5f, 0.5f});  // two values for eight: a count mismatch
    builder.AddChannel(0, 5, "weights", {0.0f, 1.0f}, {0.5f, 1});
    const LeftOut leftOut = ImportLeftOut(builder, "morph targets");
    // Names appear in order of first meeting: Freckles and eyeBlinkLeft from Teeth, mouthSmileLeft
    // from Lashes, Dimple from Unknown. tongueOut has a track and cheekPuff is never driven, so
    // neither is here.
    EXPECT_EQ(leftOut.morphTargets, (std::vector<std::string>{"Freckles", "eyeBlinkLeft", "mouthSmileLeft", "Dimple"}));
    EXPECT_EQ(leftOut.unreadableChannels[static_cast<std::size_t>(ChannelFault::CountMismatch)], 1u);
    EXPECT_EQ(UnreadableTotal(leftOut), 1u) << "a channel whose names all lack a track is not unreadable";
}

}  // namespace
