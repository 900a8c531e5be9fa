/*
 * Runs the whole optimisation on files in a temporary folder and reads the results back with the
 * library's own importer. Most tests go through OptimizeAnimation, which tells only success or
 * failure; those that need the reason for a failure, or have to step in during a run, call
 * Entry::OptimizeClip with their own file operations or hook. A successful run replaces the clip
 * in place, so a test that needs the input again has to write it anew or import it beforehand.
 * Failure tests compare both the clip's bytes and the folder's listing, which would show a
 * leftover temporary file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>

#include "animation/morph_target_names.h"
#include "clipwright.h"
#include "entry/pipeline.h"
#include "entry_fixtures.h"
#include "gltf/accessor_reader.h"
#include "serialization/import/gltf_import.h"
#include "support/bytes.h"
#include "support/corpus_files.h"
#include "support/temp_files.h"

namespace {

using fixture::Container;
using fixture::Storage;
using Serialization::GLTFImport;

class OptimizeAnimationTest : public ::testing::Test {
protected:
    // Has to stay declared before the skeleton path: members are initialised in order, and the
    // skeleton's initialiser already writes into this folder.
    fixture::TempDir dir;
    std::filesystem::path skeleton = entry_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb);

    // Writing under a name already in use restores the unoptimised clip, which is how the loops
    // below start each pass from the same input.
    std::filesystem::path WriteClip(const char* name, Storage storage = Storage::Gzip) {
        return entry_test::Clip().WriteFile(dir.File(name), Container::Json, storage);
    }

    bool Optimize(const std::filesystem::path& animation, std::int32_t level, bool additive) {
        // The temporary strings live until the end of this full expression, so both pointers stay
        // valid for the whole call.
        return OptimizeAnimation(animation.string().c_str(), skeleton.string().c_str(), level, additive);
    }

    // The output as our own reader sees it, after checking it is exactly one gzip member.
    std::unique_ptr<Serialization::LoadedGLTF> ReadOutput(const std::filesystem::path& file) {
        const auto content = entry_test::SingleGzipMember(file);
        EXPECT_TRUE(content) << "the output is one gzip member";
        // An ASSERT cannot be used in a function that returns a value, and EXPECT carries on after
        // a failure, so the empty case has to leave here before the content is read.
        if (!content) {
            return nullptr;
        }
        // The four bytes that open a binary glTF: the output is in that form inside the gzip
        // member even when the input was JSON and the file is named .gltf.
        EXPECT_EQ(std::memcmp(content->data(), "glTF", 4), 0);
        return GLTFImport::LoadGLTFFromMemory(*content);
    }
};

// The clip's joint tracks as import makes them from `file`, against the test skeleton.
std::unique_ptr<Animation::ClipData> ImportClip(const std::filesystem::path& file,
                                                       const std::filesystem::path& skeletonFile) {
    // Both files have to load and the clip needs at least one animation. Tracks come out in the
    // skeleton's joint order, not the clip's node order, so for the test skeleton 0 is Hips, 1
    // Spine and 2 Head.
    const auto skeletonAsset = GLTFImport::LoadGLTF(skeletonFile);
    const auto skeleton = GLTFImport::CreateSkeleton(*skeletonAsset);
    const auto clipAsset = GLTFImport::LoadGLTF(file);
    return GLTFImport::CreateRawAnimation(*clipAsset, clipAsset->asset.animations.at(0), *skeleton->skeleton);
}

template <class Key>
bool SameBits(const std::vector<Key>& a, const std::vector<Key>& b) {
    // Bytes are compared because float equality would take -0 and 0 as the same and a NaN as
    // different from itself. That needs a Key without padding, whose bytes could differ between
    // equal keys. Two empty tracks are the same.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Key)) == 0;
}

TEST_F(OptimizeAnimationTest, OutputHoldsOneNodePerJointAndTheFirstAnimation) {
    // Level 0 keeps all keys, 1 is the first that reduces, and 255 lies far above the highest
    // level that makes a difference.
    for (const std::int32_t level : {0, 1, 255}) {
        for (const bool additive : {false, true}) {
            const auto clip = WriteClip("clip.gltf");
            ASSERT_TRUE(Optimize(clip, level, additive)) << level << additive;
            fixture::KeepForValidation(clip, "clip-level" + std::to_string(level) + (additive ? "-additive" : ""));
            const auto output = ReadOutput(clip);
            ASSERT_TRUE(output);
            const Gltf::Asset& asset = output->asset;
            // Three joints and one node to carry the morph weights. The clip's Extra and Face
            // nodes are gone, and so is the skeleton's second Spine.
            ASSERT_EQ(asset.nodes.size(), 4u);
            EXPECT_EQ(asset.nodes[0].name, "Hips");
            EXPECT_EQ(asset.nodes[1].name, "Spine");
            EXPECT_EQ(asset.nodes[2].name, "Head");
            EXPECT_EQ(asset.nodes[3].name, "_MorphTarget_");
            ASSERT_EQ(asset.animations.size(), 1u);
            const Gltf::Animation& animation = asset.animations[0];
            EXPECT_EQ(animation.name, "Animation");
            // A rotation and a translation for each of the three joints, at 2j and 2j + 1, then
            // one weights channel: 3 * 2 + 1 = 7. Joints without keys in the clip get their
            // channels too, and no scale is written although Head's rest scale is 2.
            ASSERT_EQ(animation.channels.size(), 7u);
            for (std::size_t j = 0; j < 3; ++j) {
                EXPECT_EQ(animation.channels[2 * j].nodeIndex, j);
                EXPECT_EQ(animation.channels[2 * j].path, Gltf::AnimationPath::Rotation);
                EXPECT_EQ(animation.channels[2 * j + 1].nodeIndex, j);
                EXPECT_EQ(animation.channels[2 * j + 1].path, Gltf::AnimationPath::Translation);
            }
            EXPECT_EQ(animation.channels[6].path, Gltf::AnimationPath::Weights);
            EXPECT_EQ(animation.channels[6].nodeIndex, 3u);
            // Spine and Head hold the same single rest rotation key only without the additive flag
            // (Spine's rest rotation differs); the weights sampler is never shared.
            EXPECT_EQ(animation.samplers.size(), additive ? 7u : 6u);
            // Freckles is dropped, and the order is not that of the clip's mesh, which lists
            // jawOpen first. browLowererL never moves but stays, as its steady weight of 0.5 is
            // not zero.
            EXPECT_EQ(output->asset.meshes.at(0).targetNames, (std::vector<std::string>{"browLowererL", "jawOpen"}));
            EXPECT_EQ(asset.buffers.size(), 1u);
            EXPECT_EQ(asset.bufferViews.size(), 1u);

            const auto reimported = ImportClip(clip, skeleton);
            ASSERT_TRUE(reimported->morphTracks);
            const std::size_t jaw = Animation::MorphTargetNames().index.at("jawOpen");
            // The jaw weights 0, 0.5, 1 lie on a straight line, yet all three keys are expected at
            // level 255 as well: the joint reduction does not thin out these morph keys.
            ASSERT_EQ(reimported->morphTracks->tracks[jaw].keyframes.size(), 3u);
            EXPECT_EQ(reimported->morphTracks->tracks[jaw].keyframes[2].value, 1.0f);
            const auto& spine = reimported->rawAnimation->tracks[1].translations;
            ASSERT_EQ(spine.size(), 1u);
            // The clip has no channel for Spine in its first animation, so its node's rest height
            // of 0.25 becomes the single key; a value of 7 or 8 would come from the second
            // animation. Additive keys are relative to the skeleton's rest height of 0.2. The
            // difference is written as a float subtraction because the literal 0.05f has other
            // bits.
            EXPECT_EQ(spine[0].value.y, additive ? 0.25f - 0.2f : 0.25f) << "Spine from the clip file, first animation";
            const auto& head = reimported->rawAnimation->tracks[2].translations;
            // Head's x equals its time at all five keys, so the first and last are enough. Taking
            // away a constant rest pose keeps them on a line, which is why the additive flag does
            // not change the count.
            EXPECT_EQ(head.size(), level == 0 ? 5u : 2u) << "collinear keys are removed from level 1 on";
        }
    }
}

TEST_F(OptimizeAnimationTest, LevelZeroCarriesTheImportedKeysBitForBit) {
    const auto clip = WriteClip("clip.gltf", Storage::Plain);
    // The import has to come before the call, which replaces the file.
    const auto imported = ImportClip(clip, skeleton);
    ASSERT_TRUE(Optimize(clip, 0, false));
    const auto written = ImportClip(clip, skeleton);
    ASSERT_EQ(written->rawAnimation->tracks.size(), imported->rawAnimation->tracks.size());
    for (std::size_t j = 0; j < imported->rawAnimation->tracks.size(); ++j) {
        EXPECT_TRUE(SameBits(written->rawAnimation->tracks[j].translations, imported->rawAnimation->tracks[j].translations))
            << j;
        EXPECT_TRUE(SameBits(written->rawAnimation->tracks[j].rotations, imported->rawAnimation->tracks[j].rotations)) << j;
    }
}

TEST_F(OptimizeAnimationTest, LevelsAreClampedAndHighLevelsAgree) {
    // Each level gets a freshly written clip under its own name, so equal bytes also show that the
    // file name does not find its way into the output.
    const auto output = [&](std::int32_t level, bool additive) {
        const auto clip = WriteClip(("clip" + std::to_string(level) + ".gltf").c_str());
        EXPECT_TRUE(Optimize(clip, level, additive)) << level;
        return fixture::ReadFileBytes(clip);
    };
    for (const bool additive : {false, true}) {
        EXPECT_EQ(output(-5, additive), output(0, additive));
        const auto at255 = output(255, additive);
        // 4 is the highest level with an effect of its own. 256 would turn into 0 if the level
        // were cut to eight bits before being clamped.
        for (const std::int32_t level : {4, 100, 256, 1000}) {
            EXPECT_EQ(output(level, additive), at255) << level;
        }
        // Without this check the equalities above would also hold if the level were ignored
        // altogether.
        EXPECT_NE(output(0, additive), at255);
    }
}

// The clip reaches the skeleton through a face target, which does not move.
TEST_F(OptimizeAnimationTest, NoJointsAndNoMovingMorphsGiveAnEmptyBuffer) {
    const auto emptySkeleton = fixture::GltfBuilder().WriteFile(dir.File("empty.gltf"), Container::Json);
    fixture::GltfBuilder still;
    still.AddNode({.name = "Elsewhere"});
    still.AddMesh("face", {"jawOpen"});
    still.AddNode({.name = "Face", .mesh = 0});
    const std::size_t animation = still.AddAnimation();
    // This node moves, but the skeleton has no joint of its name, so its keys have nowhere to go.
    still.AddChannel(animation, 0, "translation", {0.0f, 1.0f}, {0, 0, 0, 1, 1, 1});
    // One weight per key, zero at both times: the face target is known but gives no track worth
    // writing.
    still.AddChannel(animation, 1, "weights", {0.0f, 1.0f}, {0, 0});
    const auto clip = still.WriteFile(dir.File("clip.glb"), Container::Glb);
    // Called directly, since the fixture's Optimize would pass its own skeleton, which has joints.
    ASSERT_TRUE(OptimizeAnimation(clip.string().c_str(), emptySkeleton.string().c_str(), 4, false));
    fixture::KeepForValidation(clip, "empty");
    const auto output = ReadOutput(clip);
    ASSERT_TRUE(output);
    EXPECT_TRUE(output->asset.nodes.empty());
    // The animation, the buffer and its view are still written when there is nothing to put in
    // them, while nodes, meshes and accessors are left out.
    ASSERT_EQ(output->asset.animations.size(), 1u);
    EXPECT_EQ(output->asset.animations[0].name, "Animation");
    EXPECT_TRUE(output->asset.animations[0].channels.empty());
    EXPECT_TRUE(output->asset.accessors.empty());
    EXPECT_TRUE(output->asset.meshes.empty());
    ASSERT_EQ(output->asset.buffers.size(), 1u);
    ASSERT_EQ(output->asset.bufferViews.size(), 1u);
    EXPECT_EQ(output->asset.bufferViews[0].byteLength, 0u);
    EXPECT_EQ(Gltf::BufferBytes(output->asset, 0)->size(), 0u);
}

// Every element of an accessor of the output, one float each.
std::vector<float> Elements(const Gltf::Asset& asset, std::size_t accessor) {
    const auto reader = Gltf::AccessorReader::Create(asset, accessor, 1);
    // An accessor that cannot be read as single floats gives an empty vector, so the caller's
    // comparison fails with a message instead of a crash.
    std::vector<float> values(reader ? reader->Count() : 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        reader->Read(i, &values[i]);
    }
    return values;
}

// A face name listed twice feeds its track once, from its first column: the written weights keep
// times that increase, and the first column's values.
TEST_F(OptimizeAnimationTest, AFaceNameListedTwiceIsWrittenFromItsFirstColumn) {
    fixture::GltfBuilder twice;
    twice.AddNode({.name = "Hips"});
    twice.AddMesh("face", {"jawOpen", "browLowererL", "jawOpen"});
    twice.AddNode({.name = "Face", .mesh = 0});
    twice.AddAnimation();
    twice.AddChannel(0, 0, "translation", {0.0f, 1.0f}, {0, 1, 0, 0, 1.2f, 0});
    // Rows of three: the first jawOpen column reads 0.2, 0.6, 1.0 and the second 0.9, 0.8, 0.7.
    // Feeding both to the one track would give the times 0, 0.5, 1, 0, 0.5, 1. browLowererL is
    // zero throughout and so is missing from the output's targets.
    twice.AddChannel(0, 1, "weights", {0.0f, 0.5f, 1.0f}, {0.2f, 0, 0.9f, 0.6f, 0, 0.8f, 1.0f, 0, 0.7f});
    const auto clip = twice.WriteFile(dir.File("twice.glb"), Container::Glb);
    ASSERT_TRUE(Optimize(clip, 0, false));
    fixture::KeepForValidation(clip, "target-named-twice");
    const auto output = ReadOutput(clip);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->asset.meshes.at(0).targetNames, (std::vector<std::string>{"jawOpen"}));
    const Gltf::Animation& animation = output->asset.animations.at(0);
    // The weights channel comes after those of the joints, so it is the last one.
    ASSERT_EQ(animation.channels.back().path, Gltf::AnimationPath::Weights);
    const Gltf::AnimationSampler& sampler = animation.samplers.at(animation.channels.back().samplerIndex);
    EXPECT_EQ(Elements(output->asset, sampler.inputAccessor), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(Elements(output->asset, sampler.outputAccessor), (std::vector<float>{0.2f, 0.6f, 1.0f}));
}

TEST_F(OptimizeAnimationTest, NullPathsFail) {
    const auto clip = WriteClip("clip.gltf");
    EXPECT_FALSE(OptimizeAnimation(nullptr, skeleton.string().c_str(), 4, false));
    EXPECT_FALSE(OptimizeAnimation(clip.string().c_str(), nullptr, 4, false));
}

// Every failure leaves the animation file byte for byte as it was, and no other file behind.
TEST_F(OptimizeAnimationTest, FailuresLeaveTheAnimationFileUntouched) {
    fixture::GltfBuilder repeated = entry_test::Clip();
    // The second channel's key is appended to those of the first, which gives the times 0, 0.5, 1,
    // 0.25.
    repeated.AddChannel(0, 2, "rotation", {0.25f}, {0, 0, 0, 1});  // Hips rotation times go back
    fixture::GltfBuilder tooManyJoints;
    for (int i = 0; i < 1025; ++i) {
        tooManyJoints.AddNode({.name = "j" + std::to_string(i)});
    }
    // The skeleton fixture has nodes but no animation, so it serves as a valid glTF file without a
    // clip.
    fixture::GltfBuilder noAnimation = entry_test::Skeleton();
    // Unnamed nodes all bear the joint "", so their channels are concatenated: times 0, 1.25, 0, 1.25.
    fixture::GltfBuilder unnamedSkeleton;
    unnamedSkeleton.AddNode({});
    fixture::GltfBuilder unnamedNodes;
    unnamedNodes.AddNode({});
    unnamedNodes.AddNode({});
    unnamedNodes.AddAnimation();
    unnamedNodes.AddChannel(0, 0, "translation", {0.0f, 1.25f}, {0, 0, 0, 1, 0, 0});
    unnamedNodes.AddChannel(0, 1, "translation", {0.0f, 1.25f}, {0, 0, 0, 0, 1, 0});

    // Another character's clip: none of its names is a joint of the skeleton, and it has no face.
    fixture::GltfBuilder otherCharacter;
    for (const char* name : {"mixamorig:Hips", "mixamorig:Spine", "mixamorig:Head"}) {
        otherCharacter.AddNode({.name = name});
    }
    otherCharacter.AddAnimation();
    for (std::size_t node = 0; node < 3; ++node) {
        otherCharacter.AddChannel(0, node, "translation", {0.0f, 1.0f}, {0, 0, 0, 0, 1, 0});
    }
    // The face's weights with `times` and "max" `max`; `nan` puts a NaN in place of the last jawOpen weight.
    const auto face = [](std::vector<float> times, double max, bool nan = false) {
        fixture::GltfBuilder clip = entry_test::Clip();
        std::vector<float> weights(times.size() * 3, 0.5f);
        if (nan) {
            // With three targets per key, the third value from the end is the first target,
            // jawOpen, at the last time.
            weights[weights.size() - 3] = std::numeric_limits<float>::quiet_NaN();
        }
        clip.AddChannel(0, 4, "weights", times, weights);
        // Moved in front of the face's own channel, so that it takes the targets.
        rapidjson::Value& channels = clip.Json()["animations"][0]["channels"];
        // In the fixture the face's channel is the fifth, after two for Hips and one each for Head
        // and Extra, hence index 4. The new channel was appended last, so the two trade places.
        channels[4].Swap(channels[channels.Size() - 1]);
        // A channel adds its times accessor and then its values accessor, so the times of the
        // channel just added are second from the end. This has to follow AddChannel, or it would
        // change another channel's maximum.
        clip.Json()["accessors"][clip.Json()["accessors"].Size() - 2]["max"][0] = max;
        return clip;
    };
    fixture::GltfBuilder nanTranslation = entry_test::Clip();
    // Index 1 is the good Hips translation. Left in, it would be joined with the new channel,
    // whose times start again at 0, and the clip would be refused for its times rather than for
    // the NaN.
    nanTranslation.Json()["animations"][0]["channels"].Erase(nanTranslation.Json()["animations"][0]["channels"].Begin() + 1);
    nanTranslation.AddChannel(0, 2, "translation", {0.0f, 0.5f, 1.0f},
                              {0, 1, 0, 0, 1.1f, 0, 0, std::numeric_limits<float>::quiet_NaN(), 0});
    fixture::GltfBuilder infRotation = entry_test::Clip();
    // Index 0 is the good Hips rotation, taken out for the same reason.
    infRotation.Json()["animations"][0]["channels"].Erase(infRotation.Json()["animations"][0]["channels"].Begin());
    infRotation.AddChannel(0, 2, "rotation", {0.0f, 1.0f}, {0, 0, 0, std::numeric_limits<float>::infinity(), 0, 0, 0, 1});

    struct Case {
        const char* what;
        std::vector<std::byte> clip;
        std::optional<std::vector<std::byte>> skeletonFile;  // replaces the skeleton file
        std::int32_t level;
        bool additive;
        bool readOnly;
    };
    const std::vector<std::byte> good = entry_test::Clip().Bytes(Container::Glb, Storage::Gzip);
    // The values that end each entry are the level, the additive flag and the read-only flag. The
    // clip with a Hips time going back is run with only the additive step, with only the reduction
    // and with neither, so its refusal cannot hang on either step being switched on.
    const Case cases[] = {
        {"skeleton not glTF", good, fixture::AsBytes("not a skeleton"), 4, false, false},
        {"skeleton with too many joints", good, tooManyJoints.Bytes(Container::Glb), 4, false, false},
        {"animation not glTF", fixture::AsBytes("{\"asset\":"), std::nullopt, 4, false, false},
        {"no animation", noAnimation.Bytes(Container::Json), std::nullopt, 4, false, false},
        {"additive refusal", repeated.Bytes(Container::Glb), std::nullopt, 0, true, false},
        {"refused reduction", repeated.Bytes(Container::Glb), std::nullopt, 4, false, false},
        {"times going back at level 0", repeated.Bytes(Container::Glb), std::nullopt, 0, false, false},
        {"unnamed nodes at level 0", unnamedNodes.Bytes(Container::Glb), unnamedSkeleton.Bytes(Container::Glb), 0,
         false, false},
        {"keys in an external buffer", entry_test::Clip().Bytes(Container::Json, Storage::Plain,
                                                                 fixture::BufferStorage::External),
         std::nullopt, 0, false, false},
        {"read-only file", good, std::nullopt, 4, false, true},
        {"another character's clip", otherCharacter.Bytes(Container::Glb), std::nullopt, 4, false, false},
        {"another character's clip, keys in an external buffer",
         fixture::AsBytes(otherCharacter.JsonText(fixture::BufferStorage::External)), std::nullopt, 0, false, false},
        {"weights max below the last time", face({0.0f, 0.5f, 1.0f}, 0.5).Bytes(Container::Glb), std::nullopt, 4, false,
         false},
        {"negative weight times", face({-0.5f, 0.0f, 1.0f}, 1.0).Bytes(Container::Glb), std::nullopt, 0, false, false},
        {"weight times going back", face({1.0f, 0.5f, 0.0f}, 1.0).Bytes(Container::Glb), std::nullopt, 0, false, false},
        {"a NaN weight", face({0.0f, 1.0f}, 1.0, true).Bytes(Container::Glb), std::nullopt, 4, false, false},
        {"a NaN translation", nanTranslation.Bytes(Container::Glb), std::nullopt, 4, false, false},
        {"an infinite rotation", infRotation.Bytes(Container::Glb), std::nullopt, 0, true, false},
    };
    for (const Case& c : cases) {
        // A folder for each case, so the listing shows only what that case's run left behind.
        fixture::TempDir caseDir;
        const auto clip = caseDir.File("clip.glb");
        fixture::WriteFileBytes(clip, c.clip);
        auto skeletonFile = skeleton;
        if (c.skeletonFile) {
            skeletonFile = caseDir.File("skeleton.glb");
            fixture::WriteFileBytes(skeletonFile, *c.skeletonFile);
        }
        if (c.readOnly) {
            // Replacing a file by a rename needs write access only to its folder on POSIX systems,
            // so without a check of the file itself the call could succeed here.
            std::filesystem::permissions(clip, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
        }
        // Taken after the inputs are written and before the call, so a difference afterwards can
        // only come from the run.
        const auto before = fixture::EntryNames(caseDir.Path());
        EXPECT_FALSE(OptimizeAnimation(clip.string().c_str(), skeletonFile.string().c_str(), c.level, c.additive))
            << c.what;
        EXPECT_EQ(fixture::ReadFileBytes(clip), c.clip) << c.what;
        EXPECT_EQ(fixture::EntryNames(caseDir.Path()), before) << c.what;
        // The file is made writable again before caseDir goes out of scope, as a read-only file
        // can hinder the folder's removal on Windows.
        std::filesystem::permissions(clip, std::filesystem::perms::owner_all);
    }
    EXPECT_FALSE(Optimize(dir.Path(), 4, false)) << "a directory where the file should be";
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path()));
}

TEST_F(OptimizeAnimationTest, FailedWriteReportsTheStageAndKeepsTheFile) {
    const auto clip = WriteClip("clip.gltf");
    const auto original = fixture::ReadFileBytes(clip);
    CompressedFile::FileOperations failing = CompressedFile::SystemFileOperations();
    // Only the last step fails; the other operations are the system's own, so the new file is
    // really written before the run has to give up and remove it.
    failing.replace = [](const std::filesystem::path&, const std::filesystem::path&) { return false; };
    Entry::SkeletonLoad loaded = Entry::LoadSkeleton(skeleton);
    ASSERT_TRUE(loaded.skeleton);
    Entry::ClipOptions options;
    options.level = 4;
    // The options hold a pointer, so the operations have to outlive the call to OptimizeClip.
    options.fileOperations = &failing;
    const Entry::ClipResult result = Entry::OptimizeClip(*loaded.skeleton, clip, options);
    EXPECT_EQ(result.failure, Entry::Failure::WriteFailed);
    EXPECT_EQ(fixture::ReadFileBytes(clip), original);
    EXPECT_EQ(fixture::EntryNames(dir.Path()), (std::vector<std::string>{"clip.gltf", "skeleton.glb"}));
}

TEST_F(OptimizeAnimationTest, SymlinkedAnimationReplacesTheFileItPointsTo) {
    const auto clip = WriteClip("clip.gltf");
    const auto link = dir.File("link.gltf");
    // The overload with an error code does not throw, so a system that refuses to create links
    // skips the test instead of failing it.
    std::error_code linkError;
    std::filesystem::create_symlink(clip, link, linkError);
    if (linkError) {
        GTEST_SKIP() << "no symbolic links here";
    }
    ASSERT_TRUE(Optimize(link, 4, false));
    // The link has to survive as a link: a replace aimed at the link's own path would have put a
    // regular file there and left the clip as it was.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(ReadOutput(clip));
}

// Another program acting on the clip between the read and the replace: right after the read, or as late
// as it can, once the new file is complete. Both in-place forms are run: the library's (no output) and
// the command's (the clip named as its own output).
class ChangedDuringTheRun : public OptimizeAnimationTest {
protected:
    enum class When { AfterTheRead, BeforeTheReplace };

    // Runs one optimisation in which `change` acts on the files at the chosen moment. An empty
    // `output` selects the library's form, and the clip's own path the command's. After the read,
    // the change comes through the afterRead hook; before the replace, it is hung on the persist
    // operation.
    Entry::ClipResult OptimizeChanging(const std::filesystem::path& clip, const std::filesystem::path& output,
                                       When when, const std::function<void()>& change) {
        Entry::SkeletonLoad loaded = Entry::LoadSkeleton(skeleton);
        EXPECT_TRUE(loaded.skeleton);
        Entry::ClipOptions options;
        options.level = 4;
        options.output = output;
        // Reset on each call, as a wrapper from an earlier pass would otherwise stay in place and
        // run its old change again.
        operations = CompressedFile::SystemFileOperations();
        if (when == When::AfterTheRead) {
            options.afterRead = change;
        } else {
            // The capture copies the system's persist before the assignment takes effect, so the
            // wrapper calls that one and not itself. The change runs after it, when the new file
            // is complete, and the real result is passed on so the run continues to the replace.
            operations.persist = [change, persist = operations.persist](CompressedFile::NewFile& file,
                                                                        const std::filesystem::path& target) {
                const bool persisted = persist(file, target);
                change();
                return persisted;
            };
        }
        options.fileOperations = &operations;
        return Entry::OptimizeClip(*loaded.skeleton, clip, options);
    }

    CompressedFile::FileOperations operations;
};

TEST_F(ChangedDuringTheRun, AVersionSavedMeanwhileIsKept) {
    const std::vector<std::byte> saved = fixture::AsBytes("the version the user saved meanwhile");
    for (const When when : {When::AfterTheRead, When::BeforeTheReplace}) {
        for (const bool commandForm : {false, true}) {
            const auto clip = WriteClip("clip.gltf");
            const auto saveNewVersion = [&] {
                // The new version is written beside the clip and renamed over it, as many editors
                // save, so the path then leads to another file and not just to other bytes.
                fixture::WriteFileBytes(dir.File("editor.tmp"), saved);
                std::filesystem::rename(dir.File("editor.tmp"), clip);
            };
            const Entry::ClipResult result =
                OptimizeChanging(clip, commandForm ? clip : std::filesystem::path(), when, saveNewVersion);
            const std::string context = std::to_string(static_cast<int>(when)) + (commandForm ? " command" : " library");
            EXPECT_EQ(result.failure, Entry::Failure::WriteFailed) << context;
            // The failure alone would also fit a full disk or a refused rename; this error shows
            // that the change was noticed.
            EXPECT_EQ(result.writeError, CompressedFile::WriteError::FileChanged) << context;
            EXPECT_EQ(fixture::ReadFileBytes(clip), saved) << context;
            // editor.tmp was renamed away, so only the two usual names may remain.
            EXPECT_EQ(fixture::EntryNames(dir.Path()), (std::vector<std::string>{"clip.gltf", "skeleton.glb"}))
                << context << ": the new bytes are not left behind";
        }
    }
}

TEST_F(ChangedDuringTheRun, ALinkRepointedMeanwhileRedirectsNothing) {
    for (const bool commandForm : {false, true}) {
        const auto clip = WriteClip("clip.gltf");
        const auto other = dir.File("other.gltf");
        const std::vector<std::byte> otherBytes = fixture::AsBytes("a file the run never read");
        fixture::WriteFileBytes(other, otherBytes);
        const auto link = dir.File("link.gltf");
        std::error_code linkError;
        // The link from the previous pass still exists and would make create_symlink fail.
        // Removing a link does not touch the file it points to.
        std::filesystem::remove(link);
        std::filesystem::create_symlink(clip, link, linkError);
        if (linkError) {
            GTEST_SKIP() << "no symbolic links here";
        }
        const auto repoint = [&] {
            std::filesystem::remove(link);
            std::filesystem::create_symlink(other, link);
        };
        const Entry::ClipResult result =
            OptimizeChanging(link, commandForm ? link : std::filesystem::path(), When::AfterTheRead, repoint);
        // Unlike in the test above, the file that was read has not changed, only the way to it, so
        // the run succeeds. Its target was settled before the link moved, and following the link
        // again at the end would overwrite `other`.
        EXPECT_EQ(result.failure, Entry::Failure::None) << commandForm;
        EXPECT_TRUE(ReadOutput(clip)) << "the file read is replaced";
        EXPECT_EQ(fixture::ReadFileBytes(other), otherBytes) << commandForm;
        EXPECT_EQ(std::filesystem::read_symlink(link), other) << commandForm;
    }
}

TEST_F(OptimizeAnimationTest, PermissionBitsAreKept) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows files carry only a read-only attribute, which is refused";
#endif
    const auto clip = WriteClip("clip.gltf");
    // Read and write for the owner, nothing for the group, read for others: a mix that a newly
    // created file would hardly get by default, so it shows that the bits were carried over from
    // the old file.
    std::filesystem::permissions(clip, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::others_read);
    ASSERT_TRUE(Optimize(clip, 4, false));
    EXPECT_EQ(std::filesystem::status(clip).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::others_read);
}

}  // namespace
