/*
 * Checks how a parsed glTF animation becomes raw joint tracks and morph weight tracks, and when it
 * is refused instead. The tests build a document in memory with GltfBuilder, load it, make a flat
 * skeleton from joint names, and pass both with the document's first animation to
 * CreateRawAnimation. They then inspect the clip, or the refusal written through the optional last
 * argument. Node, accessor and sampler indices follow the order in which the builder adds things,
 * so that order matters, and edits to the builder's JSON must come after the channel they change.
 * Morph weight tests share a fixture that supplies a head joint and a face mesh.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "animation/morph_target_names.h"
#include "budget/resource_budget.h"
#include "import_fixtures.h"
#include "support/bytes.h"

namespace {

using fixture::GltfBuilder;
using import_test::FirstSampler;
using import_test::SamplerAccessor;
using Serialization::GLTFImport;

// Time of the single filler key a joint gets for a property no channel supplies. Comparing a key's
// time with it tells filler from an imported key, even where the two values would be equal.
constexpr float kRest = GLTFImport::kRestKeyTime;

// Loads the built document and converts its first animation without asking for the refusal reason.
// A failed load is recorded with EXPECT, because ASSERT cannot be used in a function that returns
// a value, so callers must still check the result for null. Null can therefore mean a failed load,
// a document without animations or a refused clip. The document and skeleton are destroyed on
// return, while the clip lives on.
std::unique_ptr<Animation::ClipData> Import(const GltfBuilder& builder, const std::vector<std::string>& joints) {
    const auto loaded = import_test::Load(builder);
    EXPECT_TRUE(loaded);
    if (!loaded || loaded->asset.animations.empty()) {
        return nullptr;
    }
    const auto skeleton = import_test::FlatSkeleton(joints);
    return GLTFImport::CreateRawAnimation(*loaded, loaded->asset.animations[0], *skeleton);
}

// Declares the sampler accessor as `count` matrices of `type`; its view holds at least their bytes, so
// only the element type tells the channel apart from a readable one.
void AsMatrices(GltfBuilder& builder, const char* which, const char* type, unsigned count) {
    rapidjson::Value& accessor = SamplerAccessor(builder, which);
    // StringRef keeps the pointer and copies nothing, so the type name must outlive the builder's
    // document. The callers pass string literals.
    accessor["type"].SetString(rapidjson::StringRef(type));
    accessor["count"] = count;
}

// Joint order is Spine, Missing, Head. The Head rotation has one key at 0, which keeps the clip
// from being refused as reaching nothing and adds no length, so the 5 s of the channel on node 2
// would show in the duration if it were counted.
TEST(CreateRawAnimation, JointsWithoutChannelsGetRestKeys) {
    GltfBuilder builder;
    builder.AddNode({.name = "Spine", .translation = {{1, 2, 3}}, .rotation = {{0, 1, 0, 0}}});
    builder.AddNode({.name = "Spine", .translation = {{4, 5, 6}}});  // the last node bearing the name wins
    builder.AddNode({.name = "Unmatched"});
    builder.AddNode({.name = "Head"});
    const std::size_t animation = builder.AddAnimation();
    builder.AddChannel(animation, 2, "translation", {0.0f, 5.0f}, {0, 0, 0, 1, 1, 1});
    builder.AddChannel(animation, 3, "rotation", {0.0f}, {0, 0, 0, 1});

    const auto clip = Import(builder, {"Spine", "Missing", "Head"});
    ASSERT_TRUE(clip);
    const Keyframe::RawAnimation& raw = *clip->rawAnimation;
    ASSERT_EQ(raw.tracks.size(), 3u);
    EXPECT_EQ(raw.duration, GLTFImport::kMinClipDuration) << "a channel on an unmatched node is ignored";
    EXPECT_FALSE(clip->morphTracks);

    const Keyframe::JointTrack& spine = raw.tracks[0];
    ASSERT_EQ(spine.translations.size(), 1u);
    EXPECT_EQ(spine.translations[0].time, kRest);
    EXPECT_EQ(spine.translations[0].value, (Keyframe::Float3{4, 5, 6}));
    ASSERT_EQ(spine.rotations.size(), 1u);
    // The winning Spine node declares no rotation, so identity is expected. Seeing {0, 1, 0, 0}
    // here would mean that the poses of the two nodes of that name had been mixed.
    EXPECT_EQ(spine.rotations[0].value, (Keyframe::Quaternion{0, 0, 0, 1}));

    const Keyframe::JointTrack& missing = raw.tracks[1];
    ASSERT_EQ(missing.translations.size(), 1u);
    // No node is called Missing, so there is no rest pose to take and the filler keys hold zero
    // translation and identity rotation.
    EXPECT_EQ(missing.translations[0].value, (Keyframe::Float3{0, 0, 0}));
    EXPECT_EQ(missing.rotations[0].value, (Keyframe::Quaternion{0, 0, 0, 1}));
    EXPECT_EQ(missing.rotations[0].time, kRest);
}

// The joints are listed as Head, Jaw while the nodes come as other, Jaw.001, Head, so matching by
// position would fail. Node 1 reaches the joint Jaw through its originalName, although its name
// differs.
TEST(CreateRawAnimation, ChannelsReachJointsByName) {
    GltfBuilder builder;
    builder.AddNode({.name = "other"});
    builder.AddNode({.name = "Jaw.001", .originalName = "Jaw"});
    builder.AddNode({.name = "Head"});
    const std::size_t animation = builder.AddAnimation();
    builder.AddChannel(animation, 1, "rotation", {0.0f, 2.0f}, {0, 0, 0, 1, 0, 0, 1, 0});
    builder.AddChannel(animation, 2, "translation", {0.5f, 1.0f, 1.5f}, {1, 0, 0, 2, 0, 0, 3, 0, 0});
    builder.AddChannel(animation, 2, "scale", {0.0f, 3.0f}, {1, 1, 1, 2, 2, 2});

    const auto clip = Import(builder, {"Head", "Jaw"});
    ASSERT_TRUE(clip);
    const Keyframe::RawAnimation& raw = *clip->rawAnimation;
    // The rotation ends at 2 s and the translation at 1.5 s, so 3 can come from the scale channel
    // alone, whose keys are otherwise not kept.
    EXPECT_EQ(raw.duration, 3.0f) << "scale times extend the duration";
    ASSERT_EQ(raw.tracks[0].translations.size(), 3u);
    EXPECT_EQ(raw.tracks[0].translations[2].time, 1.5f);
    EXPECT_EQ(raw.tracks[0].translations[2].value, (Keyframe::Float3{3, 0, 0}));
    ASSERT_EQ(raw.tracks[1].rotations.size(), 2u);
    EXPECT_EQ(raw.tracks[1].rotations[1].value, (Keyframe::Quaternion{0, 0, 1, 0}));
    // Filler is decided per property: Jaw has a rotation channel but no translation channel, so
    // its translation still gets the rest key.
    EXPECT_EQ(raw.tracks[1].translations[0].time, kRest);
}

// Node 0 matches Head by name and node 1 by originalName, so both channels feed track 0. Keys are
// appended in channel order, which gives the times 0, 1, 0.25, 0.5; index 2 is the first key of
// the second channel.
TEST(CreateRawAnimation, ChannelsFeedingOneJointAreConcatenatedUnsorted) {
    GltfBuilder builder;
    builder.AddNode({.name = "Head"});
    builder.AddNode({.name = "Head.copy", .originalName = "Head"});
    const std::size_t animation = builder.AddAnimation();
    builder.AddChannel(animation, 0, "rotation", {0.0f, 1.0f}, {0, 0, 0, 1, 0, 0, 0, 1});
    // The w values 2 and 3 are not unit length. They mark these keys as the second channel's and
    // would turn into 1 if import normalised rotations.
    builder.AddChannel(animation, 1, "rotation", {0.25f, 0.5f}, {0, 0, 0, 2, 0, 0, 0, 3});
    const auto clip = Import(builder, {"Head"});
    ASSERT_TRUE(clip);
    const auto& rotations = clip->rawAnimation->tracks[0].rotations;
    ASSERT_EQ(rotations.size(), 4u);
    EXPECT_EQ(rotations[2].time, 0.25f) << "times going back across channels are kept for validation to reject";
    EXPECT_EQ(rotations[3].value, (Keyframe::Quaternion{0, 0, 0, 3})) << "rotations are not normalised";
    EXPECT_FALSE(clip->rawAnimation->Validate());
}

TEST(CreateRawAnimation, MalformedChannelsAreSkipped) {
    struct Case {
        const char* what;
        void (*spoil)(GltfBuilder&);
    };
    // The spoiled channels aim at node 0, Head, or at no valid node, and most carry a key at 9 s.
    // A channel wrongly accepted shows up as extra translation keys or as a longer duration. For
    // the rotation and scale cases the duration is the telling check, since they never touch
    // translations.
    const Case cases[] = {
        {"CUBICSPLINE without tangents", [](GltfBuilder& b) {
             // A cubic spline key takes an in-tangent, a value and an out-tangent, so two times
             // need six VEC3 elements, or 18 floats. Six floats make just two elements, which
             // would be right for LINEAR.
             b.AddChannel(0, 0, "translation", {0.0f, 9.0f}, std::vector<float>(6, 1.0f), "CUBICSPLINE");
         }},
        {"count mismatch", [](GltfBuilder& b) { b.AddChannel(0, 0, "translation", {0.0f, 9.0f}, {1, 1, 1}); }},
        {"no target node", [](GltfBuilder& b) { b.AddChannel(0, std::nullopt, "translation", {9.0f}, {1, 1, 1}); }},
        {"node index past the end", [](GltfBuilder& b) { b.AddChannel(0, 7, "translation", {9.0f}, {1, 1, 1}); }},
        {"sampler index past the end",
         [](GltfBuilder& b) {
             b.AddChannel(0, 0, "translation", {9.0f}, {1, 1, 1});
             // The document must still load with this index, as Import expects, so it is the
             // conversion that has to check the range before using the sampler.
             b.Json()["animations"][0]["channels"][0]["sampler"] = 5;
         }},
        {"output accessor past the end",
         [](GltfBuilder& b) {
             b.AddChannel(0, 0, "translation", {9.0f}, {1, 1, 1});
             b.Json()["animations"][0]["samplers"][0]["output"] = 99;
         }},
        {"accessor outside its view",
         [](GltfBuilder& b) {
             b.AddChannel(0, 0, "translation", {9.0f}, {1, 1, 1});
             // Accessor 0 holds the times and accessor 1 the values. Both counts are raised
             // together so that they still agree and the channel fails for overrunning its view,
             // not for a count mismatch.
             b.Json()["accessors"][1]["count"] = 1000;
             b.Json()["accessors"][0]["count"] = 1000;
         }},
        {"empty accessors",
         [](GltfBuilder& b) {
             b.AddChannel(0, 0, "translation", {9.0f}, {1, 1, 1});
             // Both counts become zero, so they agree with each other and emptiness is the one
             // thing wrong with the channel.
             b.Json()["accessors"][1]["count"] = 0;
             b.Json()["accessors"][0]["count"] = 0;
         }},
        // Read as vectors, these matrices would give keys at 0 and 9 s.
        {"MAT2 times",
         [](GltfBuilder& b) {
             // Eight floats are two MAT2 elements of four floats. Their first components are items
             // 0 and 4 of the list, the values 0 and 9, which is how misreading them as scalars
             // would give two increasing times. The 24 output floats make eight VEC3 elements, of
             // which the edit below declares two.
             b.AddChannel(0, 0, "translation", {0, 1, 2, 3, 9, 5, 6, 7}, std::vector<float>(24, 1.0f));
             AsMatrices(b, "input", "MAT2", 2);
             b.Json()["accessors"][1]["count"] = 2;
         }},
        {"MAT4 translations",
         [](GltfBuilder& b) {
             // Two MAT4 elements need 32 floats. The 36 supplied cover them and still divide into
             // whole VEC3 elements, twelve of them, when the channel is first added.
             b.AddChannel(0, 0, "translation", {0.0f, 9.0f}, std::vector<float>(36, 1.0f));
             AsMatrices(b, "output", "MAT4", 2);
         }},
        {"MAT2 rotations",
         [](GltfBuilder& b) {
             // Two MAT2 elements take eight floats, exactly the size of two quaternions, so
             // neither the counts nor the byte range can give this channel away.
             b.AddChannel(0, 0, "rotation", {0.0f, 9.0f}, {0, 0, 0, 1, 0, 0, 0, 1});
             AsMatrices(b, "output", "MAT2", 2);
         }},
        {"MAT3 scales", [](GltfBuilder& b) {
             // Two MAT3 elements take 18 floats, which the channel first declares as six VEC3
             // elements.
             b.AddChannel(0, 0, "scale", {0.0f, 9.0f}, std::vector<float>(18, 1.0f));
             AsMatrices(b, "output", "MAT3", 2);
         }},
    };
    for (const Case& c : cases) {
        GltfBuilder builder;
        builder.AddNode({.name = "Head"});
        builder.AddNode({.name = "Neck"});
        builder.AddAnimation();
        c.spoil(builder);
        // Added after the spoiled channel so that accessors 0 and 1, sampler 0 and channel 0 stay
        // the ones the edits above name. Its single key at time 0 leaves the duration at the
        // minimum.
        builder.AddChannel(0, 1, "rotation", {0.0f}, {0, 0, 0, 1});  // the clip reaches the skeleton
        const auto clip = Import(builder, {"Head", "Neck"});
        ASSERT_TRUE(clip) << c.what;
        const Keyframe::JointTrack& track = clip->rawAnimation->tracks[0];
        ASSERT_EQ(track.translations.size(), 1u) << c.what;
        EXPECT_EQ(track.translations[0].time, kRest) << c.what;
        EXPECT_EQ(clip->rawAnimation->duration, GLTFImport::kMinClipDuration) << c.what;
    }
}

// A second buffer, named by a uri and never loaded, with one view over its first `bytes` bytes; returns
// the view. Buffer 0 keeps the builder's data as a data URI.
std::size_t AddExternalBufferView(GltfBuilder& builder, std::size_t bytes) {
    // Call this once per builder and after the last piece of binary data is added. The buffer
    // length and data URI are taken from BinaryData as it stands now, so a view added later would
    // lie past the end of buffer 0, and a second call would add another "buffers" member, as
    // AddMember does not look for an existing one.
    auto& allocator = builder.Allocator();
    rapidjson::Value buffers(rapidjson::kArrayType);
    rapidjson::Value loaded(rapidjson::kObjectType);
    loaded.AddMember("byteLength", static_cast<std::uint64_t>(builder.BinaryData().size()), allocator);
    // DataUri's result is a temporary, so the string is built with the allocator, which copies the
    // text into the document.
    loaded.AddMember("uri", rapidjson::Value(fixture::DataUri(builder.BinaryData()).c_str(), allocator), allocator);
    buffers.PushBack(loaded, allocator);
    rapidjson::Value external(rapidjson::kObjectType);
    external.AddMember("byteLength", static_cast<std::uint64_t>(bytes), allocator);
    external.AddMember("uri", "keys/sparse.bin", allocator);
    buffers.PushBack(external, allocator);
    builder.Json().AddMember("buffers", buffers, allocator);

    rapidjson::Value view(rapidjson::kObjectType);
    // Index 1 is the external buffer, pushed second above. No byteOffset is given, so the view
    // starts at the buffer's first byte.
    view.AddMember("buffer", 1, allocator);
    view.AddMember("byteLength", static_cast<std::uint64_t>(bytes), allocator);
    rapidjson::Value& views = builder.Json()["bufferViews"];
    views.PushBack(view, allocator);
    return views.Size() - 1;
}

// Sparse substitution of one element of the sampler accessor, with its indices (or, when `values`,
// its values) in the external buffer and the other part in buffer 0.
void SparseInExternalBuffer(GltfBuilder& builder, const char* which, bool values) {
    const std::uint32_t index = 1;
    // These twelve bytes can play either part. As indices, the first word is the one uint32 index,
    // 1, which is in range because the channels that use this have two keys. As values, they are
    // enough for the single float of a time. This view must be added before the external one,
    // which takes a snapshot of the binary data.
    const std::size_t loadedView = builder.AddBufferView(fixture::ToBytes(std::vector<std::uint32_t>{index, 0, 0}));
    // Sixteen bytes hold one uint32 index or one VEC3 of floats, so the view is large enough for
    // both uses and its missing buffer is the reason for the refusal.
    const std::size_t externalView = AddExternalBufferView(builder, 16);
    builder.AddSparse(FirstSampler(builder)[which].GetUint(),
                      {.count = 1,
                       .indexView = values ? loadedView : externalView,
                       .indexComponentType = 5125,
                       .valueView = values ? externalView : loadedView});
}

// A channel that import reads with any part of its keys in a buffer file refuses the whole clip: read
// without those keys, the clip would be filler keys written over the user's. Data that import does not
// read may lie in such a file.
TEST(CreateRawAnimation, KeysInAnExternalBufferRefuseTheClip) {
    struct Case {
        const char* what;
        void (*build)(GltfBuilder&);
        fixture::BufferStorage storage;
        Serialization::ImportError error;
        const char* uri;  // ExternalBuffer
    };
    constexpr auto kRefused = Serialization::ImportError::ExternalBuffer;
    // These cases also keep their keys in an external buffer, yet the refusal must give the other
    // reason: where keys are stored matters only for channels that import would read.
    constexpr auto kUnreached = Serialization::ImportError::SkeletonUnreached;
    constexpr auto kExternal = fixture::BufferStorage::External;
    // With inline storage the regular keys are readable, so in the sparse cases the refusal can
    // come only from the substituted part.
    constexpr auto kDataUri = fixture::BufferStorage::DataUri;
    const Case cases[] = {
        {"translations", [](GltfBuilder& b) { b.AddChannel(0, 0, "translation", {0, 2}, {1, 1, 1, 2, 2, 2}); },
         kExternal, kRefused, fixture::kExternalBufferUri},
        {"rotations", [](GltfBuilder& b) { b.AddChannel(0, 0, "rotation", {0, 2}, {0, 0, 0, 1, 0, 0, 0, 1}); },
         kExternal, kRefused, fixture::kExternalBufferUri},
        {"scale times, which set the duration",
         [](GltfBuilder& b) { b.AddChannel(0, 0, "scale", {0, 2}, {1, 1, 1, 2, 2, 2}); }, kExternal, kRefused,
         fixture::kExternalBufferUri},
        {"weights", [](GltfBuilder& b) { b.AddChannel(0, 1, "weights", {0, 2}, {0.5f, 1}); }, kExternal, kRefused,
         fixture::kExternalBufferUri},
        {"sparse indices of times",
         [](GltfBuilder& b) {
             b.AddChannel(0, 0, "translation", {0, 2}, {1, 1, 1, 2, 2, 2});
             SparseInExternalBuffer(b, "input", false);
         },
         kDataUri, kRefused, "keys/sparse.bin"},
        {"sparse values of translations",
         [](GltfBuilder& b) {
             b.AddChannel(0, 0, "translation", {0, 2}, {1, 1, 1, 2, 2, 2});
             SparseInExternalBuffer(b, "output", true);
         },
         kDataUri, kRefused, "keys/sparse.bin"},
        // Nothing of these reaches the skeleton, which is what the refusal names.
        {"a channel on a node no joint names",
         [](GltfBuilder& b) { b.AddChannel(0, 2, "translation", {0, 2}, {1, 1, 1, 2, 2, 2}); }, kExternal, kUnreached,
         nullptr},
        {"weights of a mesh without target names",
         [](GltfBuilder& b) {
             b.AddChannel(0, 1, "weights", {0, 2}, {0.5f, 1});
             b.Json()["meshes"][0].RemoveMember("extras");
         },
         kExternal, kUnreached, nullptr},
    };
    for (const Case& c : cases) {
        GltfBuilder builder;
        builder.AddNode({.name = "Head"});
        builder.AddMesh("face", {"jawOpen"});
        builder.AddNode({.name = "Face", .mesh = 0});
        builder.AddNode({.name = "Prop"});
        builder.AddAnimation();
        c.build(builder);
        const auto loaded = GLTFImport::LoadGLTFFromMemory(fixture::AsBytes(builder.JsonText(c.storage)));
        ASSERT_TRUE(loaded) << c.what;
        // Face is a joint here as well. A weights channel does not reach the skeleton through its
        // node's name, though: without target names it still counts as reaching nothing.
        const auto skeleton = import_test::FlatSkeleton({"Head", "Face"});
        Serialization::ImportRefusal refusal;
        const auto clip = GLTFImport::CreateRawAnimation(*loaded, loaded->asset.animations[0], *skeleton, &refusal);
        EXPECT_FALSE(clip) << c.what;
        EXPECT_EQ(refusal.error, c.error) << c.what;
        // A null uri stands for a refusal that names no buffer, so the reported string must be
        // empty.
        EXPECT_EQ(refusal.externalBuffer, c.uri != nullptr ? c.uri : "") << c.what;
    }
}

// The skeleton is empty, so the translation channel matches nothing and the jawOpen weights alone
// keep the clip from being refused. Neither channel's 2 s may enter the raw animation's duration:
// one is unmatched and weights do not count towards it.
TEST(CreateRawAnimation, NoJointsGiveNoTracks) {
    GltfBuilder builder;
    builder.AddNode({.name = "Head"});
    builder.AddMesh("face", {"jawOpen"});
    builder.AddNode({.name = "Face", .mesh = 0});
    const std::size_t animation = builder.AddAnimation();
    builder.AddChannel(animation, 0, "translation", {0.0f, 2.0f}, {1, 1, 1, 2, 2, 2});
    builder.AddChannel(animation, 1, "weights", {0.0f, 2.0f}, {0.5f, 1.0f});  // a face target needs no joint
    const auto clip = Import(builder, {});
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->rawAnimation->tracks.empty());
    EXPECT_EQ(clip->rawAnimation->duration, GLTFImport::kMinClipDuration);
    EXPECT_TRUE(clip->morphTracks);
}

// A clip made for another skeleton would become filler keys alone: it is refused, naming the first few
// names it animates. Names decide whether a channel reaches the skeleton, not whether it can be read.
TEST(CreateRawAnimation, AClipThatReachesNothingOfTheSkeletonIsRefused) {
    struct Case {
        const char* what;
        void (*build)(GltfBuilder&);
        bool refused;
        std::vector<std::string> listed;  // "" for the unnamed node 4
        bool more;
        bool scale;
    };
    // Node indices come from the build loop below: 0 Hips, 1 Spine, 2 Chest, 3 Neck, 4 unnamed, 5
    // Head, 6 Face, 7 Mouth. Of these only Head is a joint of the skeleton, and only Mouth's mesh
    // has a face target, jawOpen.
    const Case cases[] = {
        {"another character",
         [](GltfBuilder& b) {
             // Names are listed once each, in the order the channels first use them, up to three.
             // Here that gives Hips, Spine, Chest; the repeats add nothing and Neck, the fourth
             // name, is what sets `more`.
             for (const std::size_t node : {0, 0, 1, 2, 3, 2}) {
                 b.AddChannel(0, node, "translation", {0, 1}, {0, 0, 0, 1, 1, 1});
             }
         },
         true, {"Hips", "Spine", "Chest"}, true, false},
        {"three names, all listed",
         [](GltfBuilder& b) {
             // Exactly three names fill the list without overflowing it, so `more` must stay
             // false.
             for (const std::size_t node : {0, 1, 2}) {
                 b.AddChannel(0, node, "rotation", {0, 1}, {0, 0, 0, 1, 0, 0, 1, 0});
             }
         },
         true, {"Hips", "Spine", "Chest"}, false, false},
        {"an unnamed node", [](GltfBuilder& b) { b.AddChannel(0, 4, "translation", {0, 1}, {0, 0, 0, 1, 1, 1}); }, true,
         {""}, false, false},
        {"scale alone on a joint", [](GltfBuilder& b) { b.AddChannel(0, 5, "scale", {0, 1}, {1, 1, 1, 2, 2, 2}); },
         true, {}, false, true},
        {"weights of targets that are no face target",
         [](GltfBuilder& b) { b.AddChannel(0, 6, "weights", {0, 1}, {0, 1, 1, 0}); }, true, {"Key 0", "Key 1"}, false,
         false},
        {"no channel at all", [](GltfBuilder&) {}, true, {}, false, false},
        {"one joint among others",
         [](GltfBuilder& b) {
             b.AddChannel(0, 0, "translation", {0, 1}, {0, 0, 0, 1, 1, 1});
             b.AddChannel(0, 5, "rotation", {0, 1}, {0, 0, 0, 1, 0, 0, 1, 0});
         },
         false, {}, false, false},
        {"a face target among others", [](GltfBuilder& b) { b.AddChannel(0, 7, "weights", {0, 1}, {0, 1, 1, 0}); },
         false, {}, false, false},
        {"an unreadable channel on a joint", [](GltfBuilder& b) { b.AddChannel(0, 5, "translation", {0, 1}, {1, 1, 1}); },
         false, {}, false, false},
    };
    for (const Case& c : cases) {
        GltfBuilder builder;
        for (const char* name : {"Hips", "Spine", "Chest", "Neck", "", "Head"}) {
            builder.AddNode({.name = name});
        }
        builder.AddNode({.name = "Face", .mesh = builder.AddMesh("face", {"Key 0", "Key 1"})});
        builder.AddNode({.name = "Mouth", .mesh = builder.AddMesh("mouth", {"Smile", "jawOpen"})});
        builder.AddAnimation();
        c.build(builder);
        const auto loaded = import_test::Load(builder);
        ASSERT_TRUE(loaded) << c.what;
        const auto skeleton = import_test::FlatSkeleton({"Head", "Jaw"});
        Serialization::ImportRefusal refusal;
        const auto clip = GLTFImport::CreateRawAnimation(*loaded, loaded->asset.animations[0], *skeleton, &refusal);
        EXPECT_EQ(!clip, c.refused) << c.what;
        if (!c.refused) {
            EXPECT_EQ(refusal.error, Serialization::ImportError::None) << c.what;
            continue;
        }
        EXPECT_EQ(refusal.error, Serialization::ImportError::SkeletonUnreached) << c.what;
        std::vector<std::string> listed;
        for (const Serialization::ItemName& item : refusal.unreached.listed) {
            listed.push_back(item.name);
            // An empty name cannot identify a node, so the item has to carry the node's index for
            // a message to use.
            if (item.name.empty()) {
                EXPECT_EQ(item.index, 4u) << c.what;
            }
        }
        EXPECT_EQ(listed, c.listed) << c.what;
        EXPECT_EQ(refusal.unreached.more, c.more) << c.what;
        EXPECT_EQ(refusal.unreached.scale, c.scale) << c.what;
    }
}

// One NaN or infinity among a track's keys would erase its motion in the reduction: the clip is refused,
// naming the joint (or face target) and the key's time. Values import does not take are not looked at.
TEST(CreateRawAnimation, ANonFiniteKeyValueRefusesTheClip) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        void (*build)(GltfBuilder&);
        bool refused;
        const char* target;
        Gltf::AnimationPath path;
        float time;
    };
    // Weights are laid out key by key with two columns, jawOpen then Freckles. In {0, 0, NaN, 0,
    // 1, 0} item 2 is key 1 of jawOpen, at 0.5 s, and refuses the clip; in {0, 0, 0.5, NaN, 1, 0}
    // item 3 is key 1 of Freckles, which is not taken. The target, path and time of a case are
    // compared only when it is refused.
    const Case cases[] = {
        {"31 moving keys, the last NaN",
         [](GltfBuilder& b) {
             std::vector<float> times;
             std::vector<float> values;
             for (int i = 0; i <= 30; ++i) {
                 times.push_back(static_cast<float>(i) / 30.0f);
                 values.insert(values.end(), {static_cast<float>(i), 0, 0});
             }
             // Item 90 is the x of key 30, as 30 × 3 = 90. That is the last key, at 30/30 = 1 s,
             // so the scan has to reach the end of the track.
             values[90] = kNaN;
             b.AddChannel(0, 0, "translation", times, values);
         },
         true, "Hips", Gltf::AnimationPath::Translation, 1.0f},
        {"a rotation whose first key is infinite",
         [](GltfBuilder& b) { b.AddChannel(0, 1, "rotation", {0.25f, 1}, {0, 0, 0, kInf, 0, 0, 0, 1}); }, true, "Head",
         Gltf::AnimationPath::Rotation, 0.25f},
        {"a NaN weight",
         [](GltfBuilder& b) { b.AddChannel(0, 2, "weights", {0, 0.5f, 1}, {0, 0, kNaN, 0, 1, 0}); }, true, "jawOpen",
         Gltf::AnimationPath::Weights, 0.5f},
        {"a STEP translation whose second key is NaN",
         [](GltfBuilder& b) { b.AddChannel(0, 0, "translation", {0, 0.5f, 1}, {0, 0, 0, kNaN, 0, 0, 2, 0, 0}, "STEP"); },
         true, "Hips", Gltf::AnimationPath::Translation, 0.5f},
        {"a STEP weight that is NaN",
         [](GltfBuilder& b) { b.AddChannel(0, 2, "weights", {0, 0.5f, 1}, {0, 0, kNaN, 0, 1, 0}, "STEP"); }, true,
         "jawOpen", Gltf::AnimationPath::Weights, 0.5f},
        {"a CUBICSPLINE translation whose out-tangent is NaN",
         [](GltfBuilder& b) {
             // Each key takes nine floats: in-tangent, value, out-tangent. Item 6 is the x of key
             // 0's out-tangent, so the reported time is 0.
             b.AddChannel(0, 0, "translation", {0, 1}, {0, 0, 0, 0, 0, 0, kNaN, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
                          "CUBICSPLINE");
         },
         true, "Hips", Gltf::AnimationPath::Translation, 0.0f},
        {"a CUBICSPLINE weight whose in-tangent is infinite",
         [](GltfBuilder& b) {
             // With two targets each key takes six floats: two in-tangents, two values, two
             // out-tangents. Item 6 is therefore key 1's in-tangent for jawOpen, at 1 s.
             b.AddChannel(0, 2, "weights", {0, 1}, {0, 0, 0, 0, 0, 0, kInf, 0, 1, 0, 0, 0}, "CUBICSPLINE");
         },
         true, "jawOpen", Gltf::AnimationPath::Weights, 1.0f},
        {"a NaN weight of a target that is no face target",
         [](GltfBuilder& b) { b.AddChannel(0, 2, "weights", {0, 0.5f, 1}, {0, 0, 0.5f, kNaN, 1, 0}); }, false, "",
         Gltf::AnimationPath::Weights, 0},
        {"a NaN scale, which the output does not carry",
         [](GltfBuilder& b) { b.AddChannel(0, 0, "scale", {0, 1}, {1, 1, 1, kNaN, 1, 1}); }, false, "",
         Gltf::AnimationPath::Scale, 0},
        {"a NaN on a node no joint names",
         [](GltfBuilder& b) { b.AddChannel(0, 3, "translation", {0, 1}, {0, 0, 0, kNaN, 0, 0}); }, false, "",
         Gltf::AnimationPath::Translation, 0},
    };
    for (const Case& c : cases) {
        GltfBuilder builder;
        builder.AddNode({.name = "Hips"});
        builder.AddNode({.name = "Head"});
        builder.AddNode({.name = "Face", .mesh = builder.AddMesh("face", {"jawOpen", "Freckles"})});
        builder.AddNode({.name = "Prop"});
        builder.AddAnimation();
        // Without this finite channel, the scale case and the Prop case would be refused for
        // reaching nothing, which would hide that their NaN is ignored.
        builder.AddChannel(0, 1, "translation", {0, 1}, {0, 0, 0, 0, 1, 0});  // the clip reaches the skeleton
        c.build(builder);
        const auto loaded = import_test::Load(builder);
        ASSERT_TRUE(loaded) << c.what;
        const auto skeleton = import_test::FlatSkeleton({"Hips", "Head"});
        Serialization::ImportRefusal refusal;
        const auto clip = GLTFImport::CreateRawAnimation(*loaded, loaded->asset.animations[0], *skeleton, &refusal);
        EXPECT_EQ(!clip, c.refused) << c.what;
        if (!c.refused) {
            continue;
        }
        EXPECT_EQ(refusal.error, Serialization::ImportError::NonFiniteKey) << c.what;
        EXPECT_EQ(refusal.nonFiniteKey.target, c.target) << c.what;
        EXPECT_EQ(refusal.nonFiniteKey.path, c.path) << c.what;
        EXPECT_EQ(refusal.nonFiniteKey.time, c.time) << c.what;
    }
}

// Morph weights: the face mesh names its targets; weights are key-major, one value per target.
class ImportMorphWeights : public ::testing::Test {
protected:
    // The index is also the position of the target's track in MorphTracks::tracks. Ask only for
    // names in the table: a target such as Freckles has no slot.
    static std::size_t Slot(const char* name) { return Animation::MorphTargetNames().index.at(name); }

    // A head joint and a face node with the given target names; returns the builder with one animation.
    static GltfBuilder Face(const std::vector<std::string>& targets) {
        // Tests rely on these indices: node 0 is the joint Head, node 1 the face, mesh 0 its mesh,
        // and animation 0 starts without channels.
        GltfBuilder builder;
        builder.AddNode({.name = "Head"});
        builder.AddMesh("face", targets);
        builder.AddNode({.name = "Face", .mesh = 0});
        builder.AddAnimation();
        return builder;
    }
};

TEST_F(ImportMorphWeights, AcceptedTargetsGetTheirColumns) {
    GltfBuilder builder = Face({"browLowererL", "Freckles", "jawOpen"});
    // The weight of target t at key k is item k × 3 + t. browLowererL, column 0, gets 0.1 and 0.4;
    // jawOpen, column 2, gets 0.3 and 0.6; the Freckles column, 0.2 and 0.5, is dropped. Ratios
    // are times over the 2 s duration, so 0 and 1.
    builder.AddChannel(0, 1, "weights", {0.0f, 2.0f}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
    const auto clip = Import(builder, {"Head"});
    ASSERT_TRUE(clip && clip->morphTracks);
    const Animation::MorphTracks& morph = *clip->morphTracks;
    EXPECT_EQ(morph.duration, 2.0f);
    const auto& brow = morph.tracks[Slot("browLowererL")].keyframes;
    ASSERT_EQ(brow.size(), 2u);
    EXPECT_EQ(brow[0].ratio, 0.0f);
    EXPECT_EQ(brow[0].value, 0.1f);
    EXPECT_EQ(brow[1].ratio, 1.0f);
    EXPECT_EQ(brow[1].value, 0.4f);
    const auto& jaw = morph.tracks[Slot("jawOpen")].keyframes;
    ASSERT_EQ(jaw.size(), 2u);
    EXPECT_EQ(jaw[0].value, 0.3f);
    EXPECT_EQ(jaw[1].value, 0.6f);
    // Every other track holds the single zero keyframe.
    const auto& still = morph.tracks[Slot("eyeUp")].keyframes;
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still[0].value, 0.0f);
    EXPECT_EQ(still[0].ratio, 0.0f);
    EXPECT_EQ(clip->rawAnimation->duration, GLTFImport::kMinClipDuration) << "weights never change the duration";
}

TEST_F(ImportMorphWeights, RatiosComeFromTheInputMax) {
    struct Case {
        const char* what;
        std::vector<float> times;
        std::optional<double> max;  // replaces the builder's bound; nullopt removes it
        std::vector<float> ratios;
    };
    // A ratio is the key's time divided by the input's declared max, not by its last time: with
    // max 4, the times 1 and 2 give 0.25 and 0.5. A first key at 1 s with max 2 keeps its ratio of
    // 0.5 and is not moved to 0.
    const Case cases[] = {
        {"max above the last time", {0.0f, 1.0f, 2.0f}, 4.0, {0.0f, 0.25f, 0.5f}},
        {"max 0: a zero time without division", {0.0f}, 0.0, {0.0f}},
        {"a first key after 0", {1.0f, 2.0f}, 2.0, {0.5f, 1.0f}},
    };
    for (const Case& c : cases) {
        GltfBuilder builder = Face({"jawOpen"});
        std::vector<float> weights(c.times.size(), 0.5f);
        // The column must not be all zeros, because such a column leaves the single zero key and
        // the key count below would not match.
        weights[0] = 0.25f;
        builder.AddChannel(0, 1, "weights", c.times, weights);
        SamplerAccessor(builder, "input")["max"][0] = *c.max;
        const auto clip = Import(builder, {"Head"});
        ASSERT_TRUE(clip && clip->morphTracks) << c.what;
        const auto& keys = clip->morphTracks->tracks[Slot("jawOpen")].keyframes;
        ASSERT_EQ(keys.size(), c.ratios.size()) << c.what;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i].ratio, c.ratios[i]) << c.what << " key " << i;
        }
    }
}

// Weight tracks are held to the joint tracks' rule: times strictly increase and lie within the clip,
// which the input's "max" closes for a weights channel. Clamped to ratios, they would give the output
// times that do not increase. Only channels whose keys import takes are checked.
TEST_F(ImportMorphWeights, TimesThatDoNotIncreaseWithinTheClipRefuseIt) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<float> times;
        double max;
        bool refused;
        bool afterAFillingChannel = false;  // an earlier channel has filled jawOpen: these keys are not taken
        const char* interpolation = "LINEAR";
    };
    // With max 0.5, clamping would turn 0, 1, 2 into the ratios 0, 1, 1, a repeated time. With max
    // 1.5 it would give 0, 0.67, 1, which still increases, yet the clip is refused because the key
    // at 2 s lies outside it. A max above the last time is accepted.
    const Case cases[] = {
        {"max below the last two times", {0, 1, 2}, 0.5, true},
        {"max below the last time", {0, 1, 2}, 1.5, true},
        {"a negative time", {-0.5f, 0.5f, 1}, 1, true},
        {"times going back", {1, 0.5f, 0}, 1, true},
        {"a repeated time", {0, 0.5f, 0.5f, 1}, 1, true},
        {"a NaN time", {0, kNaN, 1}, 1, true},
        {"max above the last time", {0, 1, 2}, 3, false},
        {"times going back in a channel that takes nothing", {1, 0.5f, 0}, 1, false, true},
        {"times going back in a STEP channel", {1, 0.5f, 0}, 1, true, false, "STEP"},
    };
    for (const Case& c : cases) {
        GltfBuilder builder = Face({"jawOpen"});
        if (c.afterAFillingChannel) {
            builder.AddChannel(0, 1, "weights", {0, 1}, {0.5f, 1});
        }
        builder.AddChannel(0, 1, "weights", c.times, std::vector<float>(c.times.size(), 0.5f), c.interpolation);
        // AddChannel appends the input accessor and then the output, so the second from the end is
        // the input of the channel just added. SamplerAccessor would not do here: it looks at the
        // first sampler, which belongs to the filling channel when there is one.
        rapidjson::Value& input = builder.Json()["accessors"][builder.Json()["accessors"].Size() - 2];
        input["min"][0] = 0.0;
        input["max"][0] = c.max;
        const auto loaded = import_test::Load(builder);
        ASSERT_TRUE(loaded) << c.what;
        const auto skeleton = import_test::FlatSkeleton({"Head"});
        Serialization::ImportRefusal refusal;
        const auto clip = GLTFImport::CreateRawAnimation(*loaded, loaded->asset.animations[0], *skeleton, &refusal);
        EXPECT_EQ(!clip, c.refused) << c.what;
        EXPECT_EQ(refusal.error, c.refused ? Serialization::ImportError::WeightTimesInvalid : Serialization::ImportError::None)
            << c.what;
    }
}

// Taken from every column, a name listed twice would give its track each key twice, at the same times.
TEST_F(ImportMorphWeights, ANameListedTwiceFeedsItsTrackFromItsFirstColumn) {
    GltfBuilder builder = Face({"jawOpen", "eyeUp", "jawOpen"});
    // jawOpen is columns 0 and 2. Column 0 gives 0.1 and 0.4, while 0.3 and 0.6 from column 2 are
    // left out. The eyeUp column between them is still read in its own place.
    builder.AddChannel(0, 1, "weights", {0, 1}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
    const auto clip = Import(builder, {"Head"});
    ASSERT_TRUE(clip && clip->morphTracks);
    const auto& jaw = clip->morphTracks->tracks[Slot("jawOpen")].keyframes;
    ASSERT_EQ(jaw.size(), 2u);
    EXPECT_EQ(jaw[0].value, 0.1f);
    EXPECT_EQ(jaw[1].value, 0.4f);
    EXPECT_EQ(jaw[1].ratio, 1.0f);
    EXPECT_EQ(clip->morphTracks->tracks[Slot("eyeUp")].keyframes.size(), 2u);
}

TEST_F(ImportMorphWeights, ChannelsThatCannotBeReadAreSkipped) {
    struct Case {
        const char* what;
        void (*spoil)(GltfBuilder&);
    };
    const Case cases[] = {
        {"max absent", [](GltfBuilder& b) { SamplerAccessor(b, "input").RemoveMember("max"); }},
        {"max empty", [](GltfBuilder& b) { SamplerAccessor(b, "input")["max"].Clear(); }},
        {"CUBICSPLINE without tangents",
         [](GltfBuilder& b) { b.Json()["animations"][0]["samplers"][0]["interpolation"] = "CUBICSPLINE"; }},
        {"face node without mesh", [](GltfBuilder& b) { b.Json()["nodes"][1].RemoveMember("mesh"); }},
        {"mesh without target names", [](GltfBuilder& b) { b.Json()["meshes"][0].RemoveMember("extras"); }},
        {"sampler past the end", [](GltfBuilder& b) { b.Json()["animations"][0]["channels"][0]["sampler"] = 3; }},
        // Each would otherwise be read as one key.
        {"MAT2 times",
         [](GltfBuilder& b) {
             // One MAT2 takes four of the six time floats, so it fits its view, and cutting the
             // output to two weights matches one key of two targets. The element type is then the
             // only thing left to reject.
             AsMatrices(b, "input", "MAT2", 1);
             SamplerAccessor(b, "output")["count"] = 2;
         }},
        {"MAT2 weights",
         [](GltfBuilder& b) {
             AsMatrices(b, "output", "MAT2", 3);
             SamplerAccessor(b, "input")["count"] = 1;
         }},
    };
    for (const Case& c : cases) {
        GltfBuilder builder = Face({"jawOpen", "eyeUp"});
        // Six keys, two targets.
        builder.AddChannel(0, 1, "weights", {0, 1, 2, 3, 4, 5}, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0});
        c.spoil(builder);
        builder.AddChannel(0, 0, "rotation", {0.0f}, {0, 0, 0, 1});  // the clip reaches the skeleton
        const auto clip = Import(builder, {"Head"});
        ASSERT_TRUE(clip) << c.what;
        EXPECT_FALSE(clip->morphTracks) << c.what;
    }
}

// The times 0 and 2 are stored as unsigned bytes with a max of 2. As floats the same times and
// weights would give a track; an integer input supplies no usable max, so the channel is skipped.
// The clip itself is not refused, since the channel names a face target.
TEST_F(ImportMorphWeights, IntegerInputMaxIsNotUsed) {
    GltfBuilder builder = Face({"jawOpen"});
    const std::vector<std::uint8_t> times = {0, 2};
    const std::size_t view = builder.AddBufferView(fixture::ToBytes(times));
    const std::size_t input = builder.AddAccessor(
        {.bufferView = view, .componentType = 5121, .type = "SCALAR", .count = 2, .min = {{0}}, .max = {{2}}});
    builder.AddChannel(0, 1, "weights", {0.0f, 2.0f}, {0.5f, 1.0f});
    // The channel was built with float times, and this points its sampler at the byte accessor
    // instead. Both have two elements, so the counts still agree with the output.
    builder.Json()["animations"][0]["samplers"][0]["input"] = static_cast<unsigned>(input);
    const auto clip = Import(builder, {"Head"});
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->morphTracks);
}

TEST_F(ImportMorphWeights, FirstChannelKeepsATrackAndZeroTracksAreRefilled) {
    GltfBuilder builder = Face({"jawOpen", "eyeUp"});
    builder.AddMesh("other", {"jawOpen", "Mask"});
    builder.AddNode({.name = "Other", .mesh = 1});
    // Column 0 fills jawOpen with 0.5 and 1. Column 1 is all zeros, so eyeUp stays at its single
    // zero key and remains open to a later channel.
    builder.AddChannel(0, 1, "weights", {0.0f, 2.0f}, {0.5f, 0.0f, 1.0f, 0.0f});
    // jawOpen is already filled, so the 9.0 column is dropped. Mask still holds its zero key and
    // takes 0.2, 0.4, 0.8 at ratios 0, 1/4 and 1, computed from this channel's own 4 s although
    // the container's duration stays at 2.
    builder.AddChannel(0, 2, "weights", {0.0f, 1.0f, 4.0f}, {9.0f, 0.2f, 9.0f, 0.4f, 9.0f, 0.8f});
    const auto clip = Import(builder, {"Head"});
    ASSERT_TRUE(clip && clip->morphTracks);
    const Animation::MorphTracks& morph = *clip->morphTracks;
    EXPECT_EQ(morph.duration, 2.0f) << "the container keeps the duration of the channel that made it";
    const auto& jaw = morph.tracks[Slot("jawOpen")].keyframes;
    ASSERT_EQ(jaw.size(), 2u);
    EXPECT_EQ(jaw[1].value, 1.0f);
    const auto& eyeUp = morph.tracks[Slot("eyeUp")].keyframes;
    ASSERT_EQ(eyeUp.size(), 1u) << "all-zero weights leave the single zero key";
    EXPECT_EQ(eyeUp[0].value, 0.0f);
    const auto& mask = morph.tracks[Slot("Mask")].keyframes;
    ASSERT_EQ(mask.size(), 3u);
    EXPECT_EQ(mask[1].ratio, 0.25f) << "ratios use the channel's own last key time";
    EXPECT_EQ(mask[2].value, 0.8f);
}

// Every key the clip will hold is charged to the file's budget before the import allocates it, on
// top of what the document already holds; the charge is given back when the clip is handed over.
TEST_F(ImportMorphWeights, KeysAreChargedToTheFileBudgetAndGivenBack) {
    GltfBuilder builder = Face({"jawOpen", "Freckles", "eyeUp"});
    builder.AddChannel(0, 0, "translation", {0, 1, 2}, {0, 0, 0, 1, 1, 1, 2, 2, 2});
    builder.AddChannel(0, 0, "rotation", {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1});
    builder.AddChannel(0, 0, "scale", {0, 1}, {1, 1, 1, 2, 2, 2});      // extends the duration, holds nothing
    builder.AddChannel(0, 0, "translation", {0, 1}, {1, 1, 1});         // counts differ: skipped
    builder.AddChannel(0, 1, "weights", {0, 1}, {1, 0, 0, 0, 0, 1});    // two keys of two known targets
    // Three translation keys, two rotation keys, and two weight keys for each of jawOpen and
    // eyeUp. The scale channel, the skipped channel and the Freckles column add nothing to the
    // charge.
    constexpr std::size_t kKeyBytes = 3 * sizeof(Keyframe::TranslationKey) + 2 * sizeof(Keyframe::RotationKey) +
                                      2 * 2 * sizeof(Keyframe::RawFloatKeyframe);
    constexpr std::size_t kDocumentBytes = 1000;
    // The first budget fits the keys exactly and the second is one byte short, so a charge too
    // large or too small by even one byte changes one of the outcomes.
    for (const std::size_t room : {kKeyBytes, kKeyBytes - 1}) {
        const auto loaded = import_test::Load(builder);
        ASSERT_TRUE(loaded);
        // Replaced after loading so that whatever the load charged does not count, and the room
        // left for keys is known to the byte.
        loaded->budget = Budget::ResourceBudget(kDocumentBytes + room);
        ASSERT_TRUE(loaded->budget.TryCharge(kDocumentBytes));
        const auto skeleton = import_test::FlatSkeleton({"Head"});
        const auto clip = GLTFImport::CreateRawAnimation(*loaded, loaded->asset.animations[0], *skeleton);
        EXPECT_EQ(clip != nullptr, room == kKeyBytes) << room;
        // Checked for the refused import too: a charge that fails part of the way must also give
        // back what it had already taken.
        EXPECT_EQ(loaded->budget.Used(), kDocumentBytes) << room;
        if (clip) {
            EXPECT_EQ(clip->rawAnimation->tracks[0].translations.size(), 3u);
            EXPECT_EQ(clip->morphTracks->tracks[Slot("eyeUp")].keyframes.size(), 2u);
        }
    }
}

}  // namespace

namespace {

// Channels that all name one sampler: the file stays small while the keys they ask for multiply.
GltfBuilder RepeatedChannels(std::size_t channels, std::size_t keys) {
    // Keys lie one second apart and the rotations are identity quaternions, with w at item i × 4 +
    // 3, so the keys are valid and their number is what is being tested.
    GltfBuilder builder;
    builder.AddNode({.name = "Head"});
    std::vector<float> times(keys);
    std::vector<float> rotations(keys * 4, 0.0f);
    for (std::size_t i = 0; i < keys; ++i) {
        times[i] = static_cast<float>(i);
        rotations[i * 4 + 3] = 1.0f;
    }
    const std::size_t animation = builder.AddAnimation();
    builder.AddChannel(animation, 0, "rotation", times, rotations);
    // `channels` is the resulting total, including the channel added above: passing 3 with 4,000
    // keys gives 12,000 keys, not 16,000.
    builder.RepeatFirstChannel(animation, channels);
    return builder;
}

// Import also checks that the document loads, so the refusal comes from converting it and not from
// reading it.
TEST(CreateRawAnimation, RefusesKeysFarBeyondWhatTheFileCarries) {
    // 3,500 channels × 4,000 rotation keys of 20 bytes is about 280 MB from 80 KB of accessor data.
    EXPECT_FALSE(Import(RepeatedChannels(3500, 4000), {"Head"}));
    // Repeating a channel a few times stays within the allowance and is imported as it stands.
    const auto clip = Import(RepeatedChannels(3, 4000), {"Head"});
    ASSERT_TRUE(clip);
    // Each of the three channels appends its 4,000 keys, about 240 KB in all at 20 bytes a key.
    // The repeats are not merged, so the times start again at 0 with every channel.
    EXPECT_EQ(clip->rawAnimation->tracks[0].rotations.size(), 12000u);
}

}  // namespace
