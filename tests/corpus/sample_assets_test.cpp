// The animated sample models of the shared corpus, which nobody here wrote: what our reader and import
// take from them is compared with a separate reading of each file, and every model runs through
// OptimizeAnimation as its own skeleton, with the outcome its content implies.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "animation/morph_target_names.h"
#include "clipwright.h"
#include "support/corpus_files.h"
#include "expected_import.h"
#include "gltf/accessor_reader.h"
#include "key_summary.h"
#include "raw_gltf.h"
#include "serialization/import/gltf_import.h"
#include "support/temp_files.h"

namespace corpus_test {
namespace {

using Serialization::GLTFImport;

// The tests expect the loader to refuse such a file, whichever extension it lists.
bool ListsRequiredExtensions(const RawGltf& file) { return !ArrayMember(file.json, "extensionsRequired").Empty(); }

// Our accessor reader's elements, flattened at the accessor's own width; empty when it refuses.
std::optional<std::vector<float>> OurElements(const Gltf::Asset& asset, std::size_t accessor) {
    const std::size_t width = Gltf::ComponentCount(asset.accessors.at(accessor).type);
    const std::optional<Gltf::AccessorReader> reader = Gltf::AccessorReader::Create(asset, accessor, width);
    if (!reader) {
        return std::nullopt;
    }
    // Laid out element after element, as FloatElements does it, so that the summaries of both
    // readings can be compared.
    std::vector<float> values(reader->Count() * width);
    for (std::size_t i = 0; i < reader->Count(); ++i) {
        reader->Read(i, values.data() + i * width);
    }
    return values;
}

// One channel's data in the separate reading. `where` is the lookup key: ChannelDataMatchesTheFile
// builds the same text from its own indices, so the two formats must change together.
struct ChannelData {
    std::string where;
    KeySummary summary;
};

// Every channel of every animation, in file order, as the separate reading sees it; channels whose
// data it cannot find are left out.
std::vector<ChannelData> FileChannels(const RawGltf& file) {
    std::vector<ChannelData> channels;
    const rapidjson::Value& animations = ArrayMember(file.json, "animations");
    for (rapidjson::SizeType a = 0; a < animations.Size(); ++a) {
        const rapidjson::Value& channelList = ArrayMember(animations[a], "channels");
        for (rapidjson::SizeType c = 0; c < channelList.Size(); ++c) {
            // A channel's "sampler" counts within its own animation, not across the file.
            const rapidjson::Value& sampler = ArrayMember(animations[a], "samplers")[Member(channelList[c], "sampler")->GetUint()];
            const auto times = FloatElements(file, Member(sampler, "input")->GetUint());
            const auto values = FloatElements(file, Member(sampler, "output")->GetUint());
            if (times && values) {
                channels.push_back({"animation " + std::to_string(a) + " channel " + std::to_string(c),
                                    Summarize(*times, *values)});
            }
        }
    }
    return channels;
}

// The distinct "targetNames" of the file's meshes, in mesh order, as a morph-target name table.
std::vector<std::string> FileTargetNames(const RawGltf& file) {
    std::vector<std::string> names;
    for (const rapidjson::Value& mesh : ArrayMember(file.json, "meshes").GetArray()) {
        const rapidjson::Value* extras = Member(mesh, "extras");
        if (extras == nullptr) {
            continue;
        }
        for (const rapidjson::Value& name : ArrayMember(*extras, "targetNames").GetArray()) {
            // A repeated name keeps its first slot: meshes naming A, B and then B, C give A, B, C.
            if (name.IsString() && std::find(names.begin(), names.end(), name.GetString()) == names.end()) {
                names.emplace_back(name.GetString(), name.GetStringLength());
            }
        }
    }
    // Only ever shrinks the list: names past the last morph slot are dropped.
    names.resize(std::min(names.size(), kMorphSlots));
    return names;
}

// Renames the loaded file's target names: names[k] becomes face target k, any other name one that no
// face target has.
void RenameOntoFaceTargets(Serialization::LoadedGLTF& loaded, const std::vector<std::string>& names) {
    // Has to run between loading and CreateRawAnimation, since it edits the loaded asset in place.
    // Meshes without target names are left alone.
    for (Gltf::Mesh& mesh : loaded.asset.meshes) {
        if (!mesh.targetNames) {
            continue;
        }
        for (std::string& target : *mesh.targetNames) {
            const auto slot = std::find(names.begin(), names.end(), target);
            // With names {"smile", "blink"}, a target "blink" is found at position 1 and becomes
            // kFaceMorphTargets[1]. `names` must therefore be no longer than that table, which
            // FileTargetNames sees to by its cut at kMorphSlots. A name lost to that cut is
            // treated like any unknown one.
            target = slot == names.end() ? std::string()
                                         : std::string(Animation::kFaceMorphTargets[static_cast<std::size_t>(slot - names.begin())]);
        }
    }
}

// Brings the library's translation and rotation keys to one type so that both go through the same
// comparisons.
template <class Key>
std::vector<ExpectedKey> AsExpected(const std::vector<Key>& keys) {
    std::vector<ExpectedKey> converted;
    for (const Key& key : keys) {
        ExpectedKey entry;
        entry.time = key.time;
        // Copying bytes keeps the exact bit patterns. A three-float translation leaves the fourth
        // entry at 0, which SameKey compares too, so expected translations need 0 there as well.
        // The value type must be plain floats, four at most.
        std::memcpy(entry.value.data(), &key.value, sizeof(key.value));
        converted.push_back(entry);
    }
    return converted;
}

// The order of the arguments matters: only the expected key's `approximate` flag is looked at, and
// AsExpected never sets it.
bool SameKey(const ExpectedKey& expected, const ExpectedKey& actual) {
    // Compares bits rather than values, so 0.0 and -0.0 count as different times.
    if (std::memcmp(&expected.time, &actual.time, sizeof(float)) != 0) {
        return false;
    }
    if (!expected.approximate) {
        return std::memcmp(expected.value.data(), actual.value.data(), sizeof(expected.value)) == 0;
    }
    // A rotation decomposed by other arithmetic: the same within rounding, up to the quaternion's sign.
    float dot = 0.0f;
    for (std::size_t c = 0; c < 4; ++c) {
        dot += expected.value[c] * actual.value[c];
    }
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // and q and -q are the same rotation, hence the absolute value. The limit allows a half angle
    // of about 0.0045 radians, which is roughly half a degree of rotation. A NaN component makes
    // the comparison false.
    return std::abs(dot) > 1.0f - 1e-5f;
}

void ExpectSameKeys(const std::vector<ExpectedKey>& expected, const std::vector<ExpectedKey>& actual, const std::string& what) {
    // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves only this
    // helper; the caller carries on with its next list.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(SameKey(expected[i], actual[i])) << what << ", key " << i << " at " << actual[i].time << " s, expected "
                                                     << expected[i].time << " s";
    }
}

// Reduction only removes keys: every time left is one of the expected times, the first one among them.
void ExpectReducedFrom(const std::vector<ExpectedKey>& expected, const std::vector<ExpectedKey>& actual, const std::string& what) {
    // These two checks guard the front() calls below: once `actual` has a key and is no longer
    // than `expected`, `expected` has one too.
    ASSERT_FALSE(actual.empty()) << what;
    ASSERT_LE(actual.size(), expected.size()) << what;
    EXPECT_EQ(actual.front().time, expected.front().time) << what;
    for (const ExpectedKey& key : actual) {
        // Times alone are compared, and exactly, so a key moved to a new time fails. From 0, 0.1,
        // 0.2 and 0.3 a reduction may leave 0 and 0.3, but not 0.15.
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](const ExpectedKey& e) { return e.time == key.time; }))
            << what << ": a key at " << key.time << " s that the clip does not have";
    }
}

// Chooses how ExpectImported compares: Import wants equal duration and equal keys, Unreduced equal
// keys only, and Reduced a subset of the key times.
enum class Reading {
    Import,       // the clip as import makes it
    Unreduced,    // read back from an output written at level 0, which carries every key as imported
    Reduced,      // read back from an output written at a higher level
};

// The joint tracks; a clip read back from an output has only the key times as its duration.
void ExpectImported(const ExpectedClip& expected, const Animation::ClipData& clip, Reading reading) {
    const Keyframe::RawAnimation& raw = *clip.rawAnimation;
    // Keeps the loop's indexing of raw.tracks in range, provided the expected clip has one track
    // per joint.
    ASSERT_EQ(raw.tracks.size(), expected.joints.size());
    if (reading == Reading::Import) {
        EXPECT_EQ(raw.duration, expected.duration);
    }
    const bool reduced = reading == Reading::Reduced;
    for (std::size_t joint = 0; joint < expected.tracks.size(); ++joint) {
        const std::string what = "joint " + std::to_string(joint) + " \"" + expected.joints[joint] + "\"";
        const auto translations = AsExpected(raw.tracks[joint].translations);
        const auto rotations = AsExpected(raw.tracks[joint].rotations);
        if (reduced) {
            ExpectReducedFrom(expected.tracks[joint].translations, translations, what + " translations");
            ExpectReducedFrom(expected.tracks[joint].rotations, rotations, what + " rotations");
        } else {
            ExpectSameKeys(expected.tracks[joint].translations, translations, what + " translations");
            ExpectSameKeys(expected.tracks[joint].rotations, rotations, what + " rotations");
        }
    }
}

// Compares keys channel by channel through KeySummary, before any import rule has touched them.
// The separate reading finds data in external files too, so those channels have an expectation
// even where the loader must come back without data.
TEST(SampleAssets, ChannelDataMatchesTheFile) {
    const std::vector<std::filesystem::path> files = fixture::CorpusFiles("animated");
    if (files.empty()) {
        GTEST_SKIP() << "no corpus at " << fixture::CorpusDir();
    }
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(fixture::CorpusName(file));
        const std::optional<RawGltf> raw = ReadRawGltf(file);
        ASSERT_TRUE(raw);
        const auto loaded = GLTFImport::LoadGLTF(file);
        // Checked before anything is read from `loaded`, which has to be empty for these files.
        if (ListsRequiredExtensions(*raw)) {
            EXPECT_FALSE(loaded) << "no extension is supported";
            continue;
        }
        ASSERT_TRUE(loaded);
        const std::vector<ChannelData> channels = FileChannels(*raw);

        const rapidjson::Value& animations = ArrayMember(raw->json, "animations");
        ASSERT_EQ(loaded->asset.animations.size(), animations.Size());
        for (std::size_t a = 0; a < loaded->asset.animations.size(); ++a) {
            const Gltf::Animation& animation = loaded->asset.animations[a];
            for (std::size_t c = 0; c < animation.channels.size(); ++c) {
                const std::string where = "animation " + std::to_string(a) + " channel " + std::to_string(c);
                const Gltf::AnimationSampler& sampler = animation.samplers.at(animation.channels[c].samplerIndex);
                const auto times = OurElements(loaded->asset, sampler.inputAccessor);
                const auto values = OurElements(loaded->asset, sampler.outputAccessor);
                // Looked up by text and not by position, because FileChannels leaves out channels
                // without data and later positions would shift.
                const auto expected = std::find_if(channels.begin(), channels.end(),
                                                   [&](const ChannelData& data) { return data.where == where; });
                ASSERT_NE(expected, channels.end()) << where << ": the separate reading found no data";
                // value() cannot fail here: the entry found above means FloatElements read both
                // accessors, and it refuses one without a buffer view.
                const bool inFile = raw->carriedInFile.at(BufferOf(*raw, sampler.inputAccessor).value()) &&
                                    raw->carriedInFile.at(BufferOf(*raw, sampler.outputAccessor).value());
                if (!inFile) {
                    // One external buffer is enough to end up here, so only the pair is required
                    // to be missing; the other half may still be readable.
                    EXPECT_FALSE(times && values) << where << ": external buffer files are never read";
                    continue;
                }
                ASSERT_TRUE(times && values) << where;
                EXPECT_EQ(Summarize(*times, *values), expected->summary) << where;
            }
        }
    }
}

// Checks the first animation of each file against ExpectedImport, from joint names through joint
// keys to morph keys.
TEST(SampleAssets, ImportMatchesTheFile) {
    const std::vector<std::filesystem::path> files = fixture::CorpusFiles("animated");
    if (files.empty()) {
        GTEST_SKIP() << "no corpus at " << fixture::CorpusDir();
    }
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(fixture::CorpusName(file));
        const std::optional<RawGltf> raw = ReadRawGltf(file);
        ASSERT_TRUE(raw);
        // Files that must not load are covered by ChannelDataMatchesTheFile, and animations[0]
        // below needs at least one animation.
        if (ListsRequiredExtensions(*raw) || ArrayMember(raw->json, "animations").Empty()) {
            continue;
        }
        // The file's own morph-target names stand for the face targets of their slots, so that its
        // weights channels are imported.
        const std::vector<std::string> names = FileTargetNames(*raw);
        const ExpectedClip expected = ExpectedImport(*raw, names);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(expected.unsupported.empty()) << expected.unsupported.front();

        const auto loaded = GLTFImport::LoadGLTF(file);
        ASSERT_TRUE(loaded);
        // `expected` was worked out from the file's own names. Renaming by the same table puts
        // each target in the same slot on the library's side, so slots can be compared by number.
        RenameOntoFaceTargets(*loaded, names);
        const auto skeleton = GLTFImport::CreateSkeleton(*loaded);
        ASSERT_TRUE(skeleton->skeleton);
        const auto joints = skeleton->skeleton->JointNames();
        EXPECT_EQ(std::vector<std::string>(joints.begin(), joints.end()), expected.joints);
        const auto clip = GLTFImport::CreateRawAnimation(*loaded, loaded->asset.animations[0], *skeleton->skeleton);
        // Any one of the three conditions makes import refuse the clip, so no keys are left to
        // compare.
        if (expected.keysInExternalFile || !expected.reachesSkeleton || !expected.morphKeysValid) {
            EXPECT_FALSE(clip) << "keys in an external buffer file, a clip that reaches no joint and broken "
                                  "weights refuse the clip";
            continue;
        }
        ASSERT_TRUE(clip);
        ExpectImported(expected, *clip, Reading::Import);

        // Both sides must agree on whether there are morph tracks at all; after this, the test of
        // `expected.morph` alone also guards the use of clip->morphTracks.
        ASSERT_EQ(clip->morphTracks != nullptr, expected.morph.has_value());
        if (!expected.morph) {
            continue;
        }
        EXPECT_EQ(clip->morphTracks->duration, expected.morphDuration);
        for (std::size_t slot = 0; slot < kMorphSlots; ++slot) {
            const auto& keys = clip->morphTracks->tracks[slot].keyframes;
            const auto& want = (*expected.morph)[slot];
            ASSERT_EQ(keys.size(), want.size()) << "morph slot " << slot;
            for (std::size_t k = 0; k < keys.size(); ++k) {
                // Ratios and weights are compared exactly, without a tolerance.
                ASSERT_EQ(keys[k].ratio, want[k].ratio) << "morph slot " << slot << " key " << k;
                ASSERT_EQ(keys[k].value, want[k].value) << "morph slot " << slot << " key " << k;
            }
        }
    }
}

// Runs each model at three levels, with and without additive, six calls in all. Each call either
// fails and leaves its file unchanged, or writes an output whose structure is checked and, when
// not additive, whose joint keys are read back and compared.
TEST(SampleAssets, OptimizeEachModelAsItsOwnSkeleton) {
    const std::vector<std::filesystem::path> files = fixture::CorpusFiles("animated");
    if (files.empty()) {
        GTEST_SKIP() << "no corpus at " << fixture::CorpusDir();
    }
    fixture::TempDir dir;
    for (const std::filesystem::path& file : files) {
        const std::optional<RawGltf> raw = ReadRawGltf(file);
        ASSERT_TRUE(raw) << fixture::CorpusName(file);
        const bool loads = !ListsRequiredExtensions(*raw) && !ArrayMember(raw->json, "animations").Empty();
        const std::optional<ExpectedClip> expected =
            loads ? std::optional<ExpectedClip>(ExpectedImport(*raw, {})) : std::nullopt;
        // Read once per model, both to restore the copy before each call and to prove that a
        // failed call left it alone.
        const std::vector<std::byte> original = fixture::ReadFileBytes(file);
        for (const int level : {0, 1, 4}) {
            for (const bool additive : {false, true}) {
                const std::string name = fixture::CorpusName(file) + " level " + std::to_string(level) + (additive ? " additive" : "");
                SCOPED_TRACE(name);
                // The name is the same in every run, as a successful call replaces the copy's
                // content. The extension follows the source file.
                const std::filesystem::path copy = dir.File("clip" + file.extension().string());
                fixture::WriteFileBytes(copy, original);
                // Import refuses keys in an external buffer file and a clip that reaches no joint; the
                // keyframe stages, level 0 included, refuse clips whose key times do not strictly increase.
                const bool succeeds = expected && !expected->keysInExternalFile && expected->reachesSkeleton &&
                                      expected->ValuesFinite() && expected->KeyTimesValid();
                ASSERT_EQ(OptimizeAnimation(copy.string().c_str(), file.string().c_str(), level, additive), succeeds);
                if (!succeeds) {
                    EXPECT_EQ(fixture::ReadFileBytes(copy), original) << "a failed call leaves the file";
                    continue;
                }
                std::string keptName = name;
                // The name becomes one flat file name: "Fox.glb level 4 additive" turns into
                // "Fox.glb-level-4-additive".
                std::replace_if(keptName.begin(), keptName.end(), [](char c) { return c == '/' || c == ' '; }, '-');
                fixture::KeepForValidation(copy, keptName);

                const auto output = GLTFImport::LoadGLTF(copy);
                ASSERT_TRUE(output);
                EXPECT_EQ(output->compression, CompressedFile::Compression::Gzip);
                // One node per joint, then the morph holder when facial targets move.
                const std::vector<Gltf::Node>& nodes = output->asset.nodes;
                const std::size_t joints = expected->joints.size();
                ASSERT_TRUE(nodes.size() == joints || nodes.size() == joints + 1) << nodes.size();
                for (std::size_t joint = 0; joint < joints; ++joint) {
                    EXPECT_EQ(nodes[joint].name, expected->joints[joint]);
                }
                ASSERT_EQ(output->asset.animations.size(), 1u);
                // Each joint has a translation and a rotation channel, and the morph holder, if
                // present, one more. Ten joints give 20 channels with 10 nodes, or 21 with 11.
                EXPECT_EQ(output->asset.animations[0].channels.size(), 2 * joints + (nodes.size() - joints));
                // `expected` describes the clip as imported, not its additive form, so the keys of
                // an additive output are not compared with it.
                if (additive) {
                    continue;
                }
                // The skeleton comes from the source file, the same one OptimizeAnimation was
                // given, so the joint order matches `expected`.
                const auto skeleton = GLTFImport::CreateSkeleton(*GLTFImport::LoadGLTF(file));
                const auto reread = GLTFImport::CreateRawAnimation(*output, output->asset.animations[0], *skeleton->skeleton);
                // Level 0 must give back every key unchanged; at levels 1 and 4 keys may be
                // missing, but none may appear at a new time.
                ExpectImported(*expected, *reread, level > 0 ? Reading::Reduced : Reading::Unreduced);
            }
        }
    }
}

}  // namespace
}  // namespace corpus_test
