/*
 * Checks the GLB that the animation export writes, by exporting small hand-built clips and reading
 * the bytes back as a glTF document. Most tests go through the fixture, which runs the keyframe
 * reduction and then the exporter on the same clip, and then compare nodes, channels, samplers and
 * accessors with literal expectations. The reduction works on the caller's clip, so a test that
 * exports more than once builds a new clip each time. Failures are checked in two ways: as empty
 * bytes from reduction and export together, and as error codes from the exporter called directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "export/export_support.h"
#include "animation/clip_processing.h"
#include "serialization/export/gltf_export.h"
#include "serialization/export/morph_weight_channel.h"

namespace {

using exporttest::AccessorBytes;
using exporttest::AccessorFloats;
using exporttest::FloatBytes;
using exporttest::JointClip;
using exporttest::TrackAt;
using Gltf::AnimationPath;

// The helpers are static and keep nothing between calls; the only thing that carries state from
// one stage to the next is the clip the caller passes by reference.
class CreateOptimizedAsset : public testing::Test {
protected:
    // Reduces at `level` as the pipeline does before the export, then exports: empty when the
    // reduction refuses the clip or the export fails.
    static std::vector<std::byte> Export(Animation::ClipData& clip, const std::vector<std::string>& joints,
                                         unsigned char level = 0) {
        // Tracks pair with joints by position, so joints[i] names the node that track i drives.
        const std::unique_ptr<Keyframe::Skeleton> skeleton = exporttest::FlatSkeleton(joints);
        // Without a weights channel there is no end to report. Minus infinity lies before any key
        // time, so the reduction then cannot count on the weights to hold the clip's length and
        // has to keep an end key on a joint.
        const float morphEnd =
            Serialization::MorphChannelEnd(clip).value_or(-std::numeric_limits<float>::infinity());
        // The reduction has to run before the export, because the exporter writes whatever keys
        // the clip holds at that point. A refusal ends here and the exporter is not called.
        if (Animation::ReduceKeyframes(clip, *skeleton, level, morphEnd) == Animation::ReductionResult::Refused) {
            return {};
        }
        Serialization::ExportResult exported = Serialization::GLTFExport::CreateOptimizedAsset(clip, *skeleton);
        // Checked on each export that gets this far: bytes without an error and no bytes with an
        // error are the only two allowed outcomes.
        EXPECT_EQ(exported.error == Serialization::ExportError::None, !exported.bytes.empty());
        return std::move(exported.bytes);
    }
    // Exports at the default level 0, so the keys reach the file as the test set them. An empty
    // result is recorded as a failure here, and the caller's ASSERT_TRUE then stops the test
    // before it dereferences the optional.
    static std::optional<exporttest::WrittenFile> ExportAndRead(Animation::ClipData& clip,
                                                                const std::vector<std::string>& joints) {
        std::vector<std::byte> glb = Export(clip, joints);
        if (glb.empty()) {
            ADD_FAILURE() << "nothing was written";
            return std::nullopt;
        }
        return exporttest::ReadBack(std::move(glb));
    }
};

// The accessor indices of one sampler. The defaulted comparison lets a test compare a whole
// sampler list in a single expectation.
struct SamplerPair {
    std::size_t input;
    std::size_t output;
    friend bool operator==(const SamplerPair&, const SamplerPair&) = default;
};

// Keeps the order of the samplers, so a position in the result is the same number a channel's
// samplerIndex uses.
std::vector<SamplerPair> Samplers(const Gltf::Animation& animation) {
    std::vector<SamplerPair> pairs;
    for (const Gltf::AnimationSampler& sampler : animation.samplers) {
        pairs.push_back({sampler.inputAccessor, sampler.outputAccessor});
    }
    return pairs;
}

TEST_F(CreateOptimizedAsset, OneNodePerJointTwoChannelsEachAndSharedSamplers) {
    // A unit quaternion: 0.36 + 0.64 = 1.
    const Keyframe::Quaternion turned{0.0f, 0.6f, 0.0f, 0.8f};
    Keyframe::JointTrack hips = TrackAt({0.0f, 0.5f, 1.0f}, turned, {1.0f, 2.0f, 3.0f});
    Keyframe::JointTrack spine = hips;  // same rotation keys as hips
    // Two keys with equal values. Both survive at level 0, which is why the translation accessor
    // below has a count of 2.
    spine.translations = {{0.0f, {4.0f, 5.0f, 6.0f}}, {1.0f, {4.0f, 5.0f, 6.0f}}};
    Keyframe::JointTrack head = hips;  // same translation keys as hips
    // A new time list and new values, so this rotation can share neither its input nor its output
    // with the hips.
    head.rotations = {{0.0f, {}}, {0.25f, turned}};
    Animation::ClipData clip = JointClip({hips, spine, head});

    const auto file = ExportAndRead(clip, {"hips", "spine", "head"});
    ASSERT_TRUE(file);
    const Gltf::Asset& asset = file->asset;
    ASSERT_EQ(asset.nodes.size(), 3u);
    EXPECT_EQ(asset.nodes[0].name, "hips");
    EXPECT_EQ(asset.nodes[1].name, "spine");
    EXPECT_EQ(asset.nodes[2].name, "head");
    for (const Gltf::Node& node : asset.nodes) {
        EXPECT_FALSE(node.meshIndex) << node.name;
    }
    EXPECT_TRUE(asset.meshes.empty());
    // These search the raw JSON text, so "scene" also rules out a "scenes" list.
    EXPECT_EQ(file->json.find("extras"), std::string::npos);
    EXPECT_EQ(file->json.find("scene"), std::string::npos);

    ASSERT_EQ(asset.animations.size(), 1u);
    const Gltf::Animation& animation = asset.animations[0];
    EXPECT_EQ(animation.name, "Animation");
    // Accessors in order of first appearance: the hips times serve its rotations and translations.
    EXPECT_EQ(Samplers(animation), (std::vector<SamplerPair>{{0, 1}, {0, 2}, {3, 4}, {5, 6}}));
    for (const Gltf::AnimationSampler& sampler : animation.samplers) {
        EXPECT_EQ(sampler.interpolation, Gltf::AnimationInterpolation::Linear);
    }
    // Each joint gives a rotation and then a translation channel. Hips use samplers 0 and 1; spine
    // reuses 0 for its equal rotations and adds 2; head adds 3 and reuses 1 for its equal
    // translations. Six channels therefore need only four samplers.
    const std::size_t channelSamplers[] = {0, 1, 0, 2, 3, 1};
    ASSERT_EQ(animation.channels.size(), 6u);
    for (std::size_t c = 0; c < animation.channels.size(); ++c) {
        const Gltf::AnimationChannel& channel = animation.channels[c];
        // Two channels per node: channel 5 belongs to node 5 / 2 = 2 and, being odd, is its
        // translation.
        EXPECT_EQ(channel.nodeIndex, c / 2) << c;
        EXPECT_EQ(channel.path, c % 2 == 0 ? AnimationPath::Rotation : AnimationPath::Translation) << c;
        EXPECT_EQ(channel.samplerIndex, channelSamplers[c]) << c;
    }

    // One min and one max are enough for each row, because the bounds are written as a single
    // number whatever the accessor type.
    struct Expected {
        Gltf::AccessorType type;
        std::size_t count;
        double min;
        double max;
    };
    // Only the time accessors 0, 3 and 5 carry their real range. The value accessors are written
    // with bounds of 0: the hips translations in accessor 2 reach 3.0 and still show 0 to 0.
    const Expected accessors[] = {
        {Gltf::AccessorType::Scalar, 3, 0.0, 1.0}, {Gltf::AccessorType::Vec4, 3, 0.0, 0.0},
        {Gltf::AccessorType::Vec3, 3, 0.0, 0.0},   {Gltf::AccessorType::Scalar, 2, 0.0, 1.0},
        {Gltf::AccessorType::Vec3, 2, 0.0, 0.0},   {Gltf::AccessorType::Scalar, 2, 0.0, 0.25},
        {Gltf::AccessorType::Vec4, 2, 0.0, 0.0},
    };
    ASSERT_EQ(asset.accessors.size(), std::size(accessors));
    for (std::size_t a = 0; a < asset.accessors.size(); ++a) {
        const Gltf::Accessor& accessor = asset.accessors[a];
        EXPECT_EQ(accessor.type, accessors[a].type) << a;
        EXPECT_EQ(accessor.count, accessors[a].count) << a;
        EXPECT_EQ(accessor.componentType, Gltf::ComponentType::Float) << a;
        EXPECT_EQ(accessor.min, std::vector<double>{accessors[a].min}) << a;
        EXPECT_EQ(accessor.max, std::vector<double>{accessors[a].max}) << a;
    }
    // Accessor 5 is the head's rotation times, the input of sampler 3.
    EXPECT_EQ(AccessorFloats(asset, 5), (std::vector<float>{0.0f, 0.25f}));
}

TEST_F(CreateOptimizedAsset, LevelZeroWritesTheKeysBitForBitIntoOnePackedBuffer) {
    // The smallest positive float turns into zero wherever denormals are flushed, so it shows
    // whether the values pass through arithmetic on their way to the file.
    const float tiny = std::numeric_limits<float>::denorm_min();
    Keyframe::JointTrack first;
    // The squares of the first rotation sum to 0.01 + 0.04 + 0.09 + 0.16 = 0.3, so normalising
    // rotations during the export would change these bytes.
    first.rotations = {{0.0f, {0.1f, 0.2f, 0.3f, 0.4f}}, {0.1f, {-0.0f, tiny, 1.0f, 0.0f}}, {0.30000001f, {}}};
    first.translations = {{0.0f, {-0.0f, 1.0e-30f, 3.0f}}, {0.7f, {tiny, -2.5f, 1.0e30f}}};
    Keyframe::JointTrack second;
    // Rotation and translation both have the single time 0.2 and share one input accessor, so the
    // two joints need seven accessors rather than eight.
    second.rotations = {{0.2f, {0.0f, 0.0f, 0.7071068f, 0.7071068f}}};
    second.translations = {{0.2f, {7.0f, 8.0f, 9.0f}}};
    Animation::ClipData clip = JointClip({first, second});

    const auto file = ExportAndRead(clip, {"a", "b"});
    ASSERT_TRUE(file);
    const Gltf::Asset& asset = file->asset;
    // Listed by accessor index: a time list stands before the first values that use it. The
    // default quaternion of the third key appears as 0, 0, 0, 1.
    const std::vector<std::vector<float>> expected = {
        {0.0f, 0.1f, 0.30000001f},
        {0.1f, 0.2f, 0.3f, 0.4f, -0.0f, tiny, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
        {0.0f, 0.7f},
        {-0.0f, 1.0e-30f, 3.0f, tiny, -2.5f, 1.0e30f},
        {0.2f},
        {0.0f, 0.0f, 0.7071068f, 0.7071068f},
        {7.0f, 8.0f, 9.0f},
    };
    ASSERT_EQ(asset.accessors.size(), expected.size());
    ASSERT_EQ(asset.buffers.size(), 1u);
    // A single view covers the whole buffer, and the accessors are told apart by their own
    // byteOffset alone.
    ASSERT_EQ(asset.bufferViews.size(), 1u);
    const std::size_t total = asset.buffers[0].byteLength;
    EXPECT_EQ(asset.bufferViews[0].byteOffset, 0u);
    EXPECT_EQ(asset.bufferViews[0].byteLength, total);
    std::size_t offset = 0;
    for (std::size_t a = 0; a < expected.size(); ++a) {
        const std::span<const std::byte> bytes = AccessorBytes(asset, a);
        // Bytes are compared rather than floats, because -0.0f == 0.0f would hide a lost sign.
        EXPECT_EQ(std::vector<std::byte>(bytes.begin(), bytes.end()), FloatBytes(expected[a])) << a;
        EXPECT_EQ(asset.accessors[a].bufferViewIndex, 0u) << a;
        // Each accessor starts where the one before it ended. Accessor 0 holds 3 floats, so
        // accessor 1 starts at 12; its 12 floats take 48 bytes, so accessor 2 starts at 60.
        EXPECT_EQ(asset.accessors[a].byteOffset, offset) << a;
        offset += expected[a].size() * sizeof(float);
    }
    // The lists hold 31 floats, so the buffer must be exactly 124 bytes, with no padding at the
    // end.
    EXPECT_EQ(offset, total);
}

// A clip with slight noise the reduction removes.
Animation::ClipData NoisyClip() {
    Keyframe::JointTrack track;
    for (int k = 0; k <= 20; ++k) {
        const float time = static_cast<float>(k) / 20.0f;
        // The sign flips from key to key, so neighbouring keys miss a straight line by a few
        // millionths. An exact test for redundant keys would keep them; one with a tolerance can
        // drop them.
        const float wobble = (k % 2 == 0 ? 1.0f : -1.0f) * 2.0e-6f;
        // X is a noisy line, Y is constant and Z is a true curve, so the reduction has keys to
        // drop as well as keys it needs for the shape.
        track.translations.push_back({time, {time + wobble, 1.0f, std::sin(time * 3.0f)}});
        const float angle = time + wobble;
        // Sine and cosine of the same angle keep the quaternion at unit length, noise included.
        track.rotations.push_back({time, {0.0f, std::sin(angle), 0.0f, std::cos(angle)}});
    }
    // The second joint holds still over three keys, which gives the reduction a track without
    // movement next to the noisy one.
    return JointClip({track, TrackAt({0.0f, 0.5f, 1.0f})});
}

TEST_F(CreateOptimizedAsset, LevelsFromFourUpGiveTheSameBytes) {
    Animation::ClipData unreduced = NoisyClip();
    const std::vector<std::byte> levelZero = Export(unreduced, {"a", "b"}, 0);
    Animation::ClipData atFour = NoisyClip();
    const std::vector<std::byte> levelFour = Export(atFour, {"a", "b"}, 4);
    ASSERT_FALSE(levelFour.empty());
    // Shows that level 4 really changed the clip. Without this, the loop below would also pass if
    // the level had no effect at all.
    EXPECT_NE(levelFour, levelZero);
    // 255 is the largest level an unsigned char can hold, so the top of the range is covered as
    // well.
    for (unsigned char level : {100, 255}) {
        // Export reduces the clip it is given, so reusing one would measure a second reduction of
        // keys already thinned out.
        Animation::ClipData clip = NoisyClip();
        // The cast prints the level as a number; an unsigned char would be streamed as a
        // character.
        EXPECT_EQ(Export(clip, {"a", "b"}, level), levelFour) << int(level);
    }
}

TEST_F(CreateOptimizedAsset, UnwritableClipsGiveAnEmptyResult) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<float> times;
        std::size_t joints;
        unsigned char level;
        float morphDuration;  // a moving morph track when not 0
    };
    // Only the first case runs at level 1, since it is about the reduction's own refusal. Export
    // gives empty bytes whichever stage turned the clip down, so this table does not tell the
    // stages apart; the error test below does that for the exporter.
    const Case cases[] = {
        {"repeated key times refused by the reduction", {0.0f, 0.5f, 0.5f}, 1, 1, 0.0f},
        {"NaN key time", {0.0f, nan}, 1, 0, 0.0f},
        {"infinite key time", {0.0f, infinity}, 1, 0, 0.0f},
        {"NaN morph duration", {0.0f, 1.0f}, 1, 0, nan},
        {"more tracks than joints", {0.0f, 1.0f}, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        Animation::ClipData clip = JointClip({TrackAt(c.times)});
        // NaN compares unequal to 0, so the case with a NaN duration does get its morph tracks.
        if (c.morphDuration != 0.0f) {
            clip.morphTracks = exporttest::RestMorphTracks(c.morphDuration);
            // Tracks at rest add no channel, so one has to move before the duration matters. Key
            // times are ratio × duration, and with a NaN duration even the ratio 0 gives NaN.
            exporttest::SetMorphTrack(*clip.morphTracks, "jawOpen", {{0.0f, 0.5f}, {1.0f, 0.25f}});
        }
        const std::vector<std::string> joints(c.joints, "joint");
        EXPECT_TRUE(Export(clip, joints, c.level).empty()) << c.what;
        // The clip survives a refusal unreduced.
        EXPECT_EQ(clip.rawAnimation->tracks.at(0).rotations.size(), c.times.size()) << c.what;
    }
}

// Without the reduction before it, the export itself says why it wrote nothing.
TEST_F(CreateOptimizedAsset, ItsErrorNamesTheFailure) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<float> times;
        std::size_t joints;
        float morphDuration;  // a moving morph track when not 0
        Serialization::ExportError error;
    };
    // The two NaN rows reach the writer by different routes, one through the joint times and one
    // through the weight times. The last two rows bracket the single track with 0 and 2 joints:
    // pairing needs equal numbers, and spare joints are refused just like spare tracks.
    const Case cases[] = {
        {"NaN key time", {0.0f, nan}, 1, 0.0f, Serialization::ExportError::WriterFailed},
        {"NaN morph duration", {0.0f, 1.0f}, 1, nan, Serialization::ExportError::WriterFailed},
        {"more tracks than joints", {0.0f, 1.0f}, 0, 0.0f, Serialization::ExportError::TracksUnpaired},
        {"fewer tracks than joints", {0.0f, 1.0f}, 2, 0.0f, Serialization::ExportError::TracksUnpaired},
    };
    for (const Case& c : cases) {
        Animation::ClipData clip = JointClip({TrackAt(c.times)});
        if (c.morphDuration != 0.0f) {
            clip.morphTracks = exporttest::RestMorphTracks(c.morphDuration);
            exporttest::SetMorphTrack(*clip.morphTracks, "jawOpen", {{0.0f, 0.5f}, {1.0f, 0.25f}});
        }
        const std::unique_ptr<Keyframe::Skeleton> skeleton =
            exporttest::FlatSkeleton(std::vector<std::string>(c.joints, "joint"));
        // Called directly because the fixture's Export hands back only the bytes and drops the
        // error.
        const Serialization::ExportResult exported = Serialization::GLTFExport::CreateOptimizedAsset(clip, *skeleton);
        EXPECT_EQ(exported.error, c.error) << c.what;
        EXPECT_TRUE(exported.bytes.empty()) << c.what;
    }
}

TEST_F(CreateOptimizedAsset, NoJointsAndNoMorphsGiveAnEmptyAnimationAndBuffer) {
    Animation::ClipData clip = JointClip({});
    // Morph tracks are present but all at rest, so they must leave as little behind as having
    // none.
    clip.morphTracks = exporttest::RestMorphTracks(1.0f);
    const auto file = ExportAndRead(clip, {});
    ASSERT_TRUE(file);
    const Gltf::Asset& asset = file->asset;
    EXPECT_TRUE(asset.nodes.empty());
    EXPECT_TRUE(asset.meshes.empty());
    EXPECT_TRUE(asset.accessors.empty());
    ASSERT_EQ(asset.animations.size(), 1u);
    EXPECT_EQ(asset.animations[0].name, "Animation");
    EXPECT_TRUE(asset.animations[0].channels.empty());
    EXPECT_TRUE(asset.animations[0].samplers.empty());
    // The buffer and its view are written even with nothing to put in them, both with length 0.
    ASSERT_EQ(asset.buffers.size(), 1u);
    EXPECT_EQ(asset.buffers[0].byteLength, 0u);
    ASSERT_EQ(asset.bufferViews.size(), 1u);
    EXPECT_EQ(asset.bufferViews[0].byteLength, 0u);
    EXPECT_EQ(file->json.find("extras"), std::string::npos);
}

// Import never makes an empty key list; one still gets its channel, with an empty accessor.
TEST_F(CreateOptimizedAsset, EmptyKeyListGetsAnEmptyAccessor) {
    // The rotations stay empty, while the translations get one key.
    Keyframe::JointTrack track;
    track.translations = {{0.5f, {1.0f, 2.0f, 3.0f}}};
    Animation::ClipData clip = JointClip({track});
    const auto file = ExportAndRead(clip, {"root"});
    ASSERT_TRUE(file);
    const Gltf::Animation& animation = file->asset.animations.at(0);
    ASSERT_EQ(animation.channels.size(), 2u);
    const Gltf::AnimationSampler& rotation = animation.samplers.at(animation.channels[0].samplerIndex);
    // Both the times and the values of the empty list get an accessor. With no times to take a
    // range from, the bounds are 0.
    for (std::size_t accessor : {rotation.inputAccessor, rotation.outputAccessor}) {
        EXPECT_EQ(file->asset.accessors.at(accessor).count, 0u);
        EXPECT_EQ(file->asset.accessors[accessor].min, std::vector<double>{0.0});
        EXPECT_EQ(file->asset.accessors[accessor].max, std::vector<double>{0.0});
    }
    // The empty list before it must not shift the data that follows, so the translation still
    // reads back whole.
    const Gltf::AnimationSampler& translation = animation.samplers.at(animation.channels[1].samplerIndex);
    EXPECT_EQ(AccessorFloats(file->asset, translation.outputAccessor), (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

TEST_F(CreateOptimizedAsset, MorphTimesEqualToAJointTimeListShareItsAccessorAndBounds) {
    // With a morph duration of 1 the ratios below equal the resulting times, which is what makes
    // the two time lists match bit for bit.
    const std::vector<float> times = {0.25f, 0.5f, 0.75f};
    Animation::ClipData clip = JointClip({TrackAt(times)});
    clip.morphTracks = exporttest::RestMorphTracks(1.0f);
    // Weights with the same bytes as the times: another pool, so another accessor.
    exporttest::SetMorphTrack(*clip.morphTracks, "jawOpen", {{0.25f, 0.25f}, {0.5f, 0.5f}, {0.75f, 0.75f}});

    const auto file = ExportAndRead(clip, {"root"});
    ASSERT_TRUE(file);
    const Gltf::Asset& asset = file->asset;
    // The joint is node 0 and the node that holds the morph mesh comes after it.
    ASSERT_EQ(asset.nodes.size(), 2u);
    EXPECT_EQ(asset.nodes[1].name, "_MorphTarget_");
    EXPECT_EQ(asset.nodes[1].meshIndex, 0u);
    ASSERT_EQ(asset.meshes.size(), 1u);
    ASSERT_EQ(asset.meshes[0].primitives.size(), 1u);
    EXPECT_EQ(asset.meshes[0].primitives[0].attributes, (std::vector<std::pair<std::string, std::size_t>>{{"POSITION", 0}}));
    // The match is on exact text, so it also relies on the JSON being written without spaces.
    EXPECT_NE(file->json.find(R"("extras":{"targetNames":["jawOpen"]})"), std::string::npos) << file->json;

    const Gltf::Animation& animation = asset.animations.at(0);
    ASSERT_EQ(animation.channels.size(), 3u);
    const Gltf::AnimationChannel& weights = animation.channels[2];
    EXPECT_EQ(weights.nodeIndex, 1u);
    EXPECT_EQ(weights.path, AnimationPath::Weights);
    // The joint samplers are one (the times are shared) plus one per value list; the weights come after.
    EXPECT_EQ(Samplers(animation), (std::vector<SamplerPair>{{0, 1}, {0, 2}, {0, 3}}));
    EXPECT_EQ(weights.samplerIndex, 2u);
    // The shared accessor keeps the joint list's range of 0.25 to 0.75. A time list made for the
    // weights alone would be bounded by 0 and the morph duration, as the next test shows.
    EXPECT_EQ(asset.accessors[0].min, std::vector<double>{0.25});
    EXPECT_EQ(asset.accessors[0].max, std::vector<double>{0.75});
    // The weights equal the times byte for byte, yet they sit in accessor 3 and not in accessor 0.
    EXPECT_EQ(AccessorFloats(asset, 3), times);
}

TEST_F(CreateOptimizedAsset, WithoutJointsThePositionAttributeNamesTheWeightTimes) {
    Animation::ClipData clip = JointClip({});
    clip.morphTracks = exporttest::RestMorphTracks(2.0f);
    // One keyframe with a value other than 0 is enough to be exported. Its time is 0.25 × 2 = 0.5.
    exporttest::SetMorphTrack(*clip.morphTracks, "Hat", {{0.25f, 0.5f}});

    const auto file = ExportAndRead(clip, {});
    ASSERT_TRUE(file);
    const Gltf::Asset& asset = file->asset;
    ASSERT_EQ(asset.nodes.size(), 1u);
    EXPECT_EQ(asset.nodes[0].name, "_MorphTarget_");
    const Gltf::Animation& animation = asset.animations.at(0);
    ASSERT_EQ(animation.samplers.size(), 1u);
    EXPECT_EQ(Samplers(animation), (std::vector<SamplerPair>{{0, 1}}));
    // With no joint accessors before it, the weight time list is accessor 0, the one POSITION
    // refers to.
    EXPECT_EQ(asset.meshes.at(0).primitives.at(0).attributes, (std::vector<std::pair<std::string, std::size_t>>{{"POSITION", 0}}));
    EXPECT_EQ(AccessorFloats(asset, 0), std::vector<float>{0.5f});
    // The bounds run from 0 to the morph duration of 2, although the only key is at 0.5.
    EXPECT_EQ(asset.accessors[0].min, std::vector<double>{0.0});
    EXPECT_EQ(asset.accessors[0].max, std::vector<double>{2.0});
    EXPECT_NE(file->json.find(R"("extras":{"targetNames":["Hat"]})"), std::string::npos) << file->json;
}

// The weights channel is written unreduced: where it reaches the clip's end, joint lists that hold
// still there shrink to their first key as before; where it does not, the first joint list keeps its
// end key.
TEST_F(CreateOptimizedAsset, HeldJointsKeepTheClipsEndUnlessTheWeightsReachIt) {
    using Ratios = std::vector<std::pair<float, float>>;
    // rootRotationTimes is what remains of the first channel, the one list that may have to carry
    // the clip's end.
    struct Case {
        const char* what;
        bool withWeights;
        Ratios browLowererL;
        Ratios jawOpen;
        std::vector<float> rootRotationTimes;
    };
    // The joints never move, so only the clip's end can justify a second key. Weights that stop at
    // ratio 0.5 end at time 0.5, short of 1, and the root rotation keeps {0, 1}; weights that
    // reach ratio 1 free it to shrink to {0}.
    const Case cases[] = {
        {"no weights", false, {}, {}, {0.0f, 1.0f}},
        {"weights to the end", true, {}, {{0.0f, 0.0f}, {1.0f, 0.5f}}, {0.0f}},
        {"weights to mid-clip", true, {}, {{0.0f, 0.0f}, {0.5f, 0.5f}}, {0.0f, 1.0f}},
        // The key times are the moving track's, not those of the held track before it.
        {"held target first, moving one to the end", true, {{0.0f, 0.5f}}, {{0.0f, 0.0f}, {1.0f, 0.5f}}, {0.0f}},
    };
    for (const Case& c : cases) {
        Animation::ClipData clip = JointClip({TrackAt({0.0f, 0.5f, 1.0f}), TrackAt({0.0f, 1.0f})});
        if (c.withWeights) {
            clip.morphTracks = exporttest::RestMorphTracks(1.0f);
            // An empty list leaves the track at rest, so it is not exported at all.
            if (!c.browLowererL.empty()) {
                exporttest::SetMorphTrack(*clip.morphTracks, "browLowererL", c.browLowererL);
            }
            exporttest::SetMorphTrack(*clip.morphTracks, "jawOpen", c.jawOpen);
        }
        // Level 4 is passed here because ExportAndRead exports at level 0, which would leave the
        // held keys in place.
        const auto file = exporttest::ReadBack(Export(clip, {"root", "other"}, 4));
        ASSERT_TRUE(file) << c.what;
        const Gltf::Animation& animation = file->asset.animations.at(0);
        // glTF stores no duration, so an animation lasts until its latest key. That must stay 1 in
        // each case, whichever list provides it.
        float end = 0.0f;
        for (const Gltf::AnimationSampler& sampler : animation.samplers) {
            for (const float time : AccessorFloats(file->asset, sampler.inputAccessor)) {
                end = std::max(end, time);
            }
        }
        EXPECT_EQ(end, 1.0f) << c.what;
        const auto inputOf = [&](std::size_t channel) {
            return AccessorFloats(file->asset, animation.samplers.at(animation.channels.at(channel).samplerIndex).inputAccessor);
        };
        EXPECT_EQ(inputOf(0), c.rootRotationTimes) << c.what;
        // Channels 1 to 3 are the root translation and both lists of the other joint. They shrink
        // to their first key in each case, because one list holding the end is enough.
        for (const std::size_t channel : {1u, 2u, 3u}) {
            EXPECT_EQ(inputOf(channel), std::vector<float>{0.0f}) << c.what << ", channel " << channel;
        }
    }
}

}  // namespace
