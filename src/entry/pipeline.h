#pragma once
// The stages of one optimisation, as OptimizeAnimation runs them, with the figures and the reason of a
// failure that the command reports. The skeleton is loaded once and can serve many clips.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "animation/clip_processing.h"
#include "animation/containers.h"
#include "compressed_file/file_operations.h"
#include "compressed_file/gzip_deflate.h"
#include "compressed_file/gzip_file_writer.h"
#include "keyframe/parallel_for.h"
#include "compressed_file/staged_replacement.h"
#include "gltf/document.h"
#include "serialization/import/gltf_import.h"
#include "serialization/import/left_out.h"

namespace Entry {

enum class Failure {
    None,
    SkeletonUnreadable,    // the skeleton file is missing, unreadable or not glTF
    SkeletonTooLarge,      // more distinct joint names than a skeleton can hold
    AnimationUnreadable,   // the animation file is missing, unreadable or not glTF
    NoAnimation,           // the animation file holds no animation
    NoSuchAnimation,       // it holds none of the index or name asked for
    AnimationTooLarge,     // its channels would hold more keys than the file's budget allows
    ExternalBuffer,        // keys it would read lie in an external buffer file, which is never read
    SkeletonUnreached,     // no channel of the clip reaches a joint or a face target of the skeleton
    WeightTimesRefused,    // a weights channel's key times not increasing, or outside the clip
    NonFiniteKey,          // a key value is NaN or infinite
    AdditiveRefused,       // key times not increasing, or outside the clip
    ReductionRefused,      // the same, found by the keyframe reduction
    ExportFailed,          // the output would not be a valid GLB (too large, non-finite numbers)
    WriteFailed,           // the output file could not be written; the animation file is unchanged
};

// A short, lower-case description of the failure, naming the stage.
const char* FailureReason(Failure failure);

// The reason of an ExternalBuffer failure naming the buffer file: "keys are in an external file
// (NAME), which is not read; export the clip as binary glTF (.glb), which holds its buffers inside
// the file".
std::string ExternalBufferReason(std::string_view file);

// The reason of an AnimationTooLarge failure naming the keys' bytes and the budget's: "animation
// refused: its channels would hold 1.2 GiB of keys, over the 96 MiB this file's budget allows", then
// for a clip of 10 minutes or more " (a clip this long, 46 minutes, is best split into shorter clips)",
// else ": far more keys than the file holds". "at least" when counting stopped early.
std::string AnimationTooLargeReason(const Serialization::KeyBudgetExcess& excess);

// The animations a file holds, for the reason of a NoSuchAnimation failure: the first kListed.
struct AnimationList {
    static constexpr std::size_t kListed = 8;
    std::vector<Serialization::ItemName> listed;
    std::size_t total = 0;
};

// The reason of a NoSuchAnimation failure: "no animation named Run: the file holds Idle, Walk, Dance (3)",
// or "no animation 5: ..." for an index; unnamed animations by their index ("animation 1"), and ", ..."
// after the listed ones when the file holds more.
std::string NoSuchAnimationReason(std::string_view asked, bool byName, const AnimationList& animations);

// A byte count as a reason gives it: "512 bytes", "3.5 KiB", "96 MiB", "1.2 GiB" (one decimal below 10).
std::string ByteSize(std::size_t bytes);

// Several animated nodes of one name, whose channels merged into one joint's track, whose key times
// then do not increase: why the additive conversion or the reduction refused the clip.
struct MergedNodes {
    std::string name;       // the joint's name, empty for the empty name
    std::size_t nodes = 0;  // the nodes that share it; 0 when no merge explains the refusal
};

// The reason of an AdditiveRefused or ReductionRefused failure, with its cause when `merged` has one:
// "... key times not increasing or outside the clip (22 animated nodes share the empty name, so their
// channels merge into one joint)", or "(3 animated nodes are named Arm, so ...)".
std::string KeyTimesReason(Failure failure, const MergedNodes& merged);

// The reason of a SkeletonUnreached failure naming what the clip animates: "no channel of the clip
// reaches a joint of the skeleton: the clip animates A, B, ... which the skeleton lacks", with "..."
// when `more` names were found. Without names, it says that the clip animates only scale when
// `scale`, else it is the FailureReason alone.
std::string SkeletonUnreachedReason(const std::vector<std::string>& names, bool more, bool scale);

// The reason of a NonFiniteKey failure naming the key: "key value not finite: joint Hips, translation
// at 1.5 s", or "face target jawOpen, weight at ..." for weights.
std::string NonFiniteKeyReason(std::string_view target, Gltf::AnimationPath path, float time);

// Every level a caller gives, the export's int32 and the command's option alike, is clamped to 0..255
// here and only here.
Animation::OptimizationLevel ClampLevel(long long level);

struct [[nodiscard]] SkeletonLoad {
    std::unique_ptr<Animation::SkeletonData> skeleton;  // empty on failure
    Failure failure = Failure::None;
    Serialization::LoadError loadError = Serialization::LoadError::None;  // why SkeletonUnreadable
    std::string missingExtension;  // loadError MissingExtension: the extension the file requires
    std::string parseFault;        // loadError NotGltf: what the parser found wrong, and where
};

// Loads the skeleton file and builds the skeleton; the parsed file is released before returning.
SkeletonLoad LoadSkeleton(const std::filesystem::path& path);

// Which of the file's animations is converted: the one at `index` (0-based; the first unless asked
// otherwise, as the library always converts), or, with a name, the first animation of exactly that name.
struct AnimationChoice {
    std::size_t index = 0;
    std::optional<std::string> name;
};

struct ClipOptions {
    Animation::OptimizationLevel level = 0;
    AnimationChoice animation;
    bool makeAdditive = false;
    bool write = true;                // false: run every stage but leave every file as it is
    std::filesystem::path output;     // empty: replace the animation file
    // Compresses the output into its one gzip member; empty: whole with libdeflate, as OptimizeAnimation
    // writes it. The command gives one that spreads a large output over its threads.
    std::function<CompressedFile::DeflatedMember(std::span<const std::byte>)> compress;
    // The output is staged beside its target (ClipResult::staged) instead of replacing it, so that the
    // caller commits it with others (CompressedFile::CommitReplacements).
    bool stage = false;
    // The file steps of the output write; null for the system's own. Tests make single steps fail.
    const CompressedFile::FileOperations* fileOperations = nullptr;
    // Called once the animation file has been read, before the output is built: where tests act as
    // another program changing the file meanwhile would.
    std::function<void()> afterRead;
    // Called with the animation file as loaded and the index of the animation converted, before its clip
    // is imported, and with the output's GLB
    // bytes once the clip is released, before they are written: where the command counts what both
    // files hold the way it counts any file.
    std::function<void(Serialization::LoadedGLTF&, std::size_t)> readAnimationFile;
    std::function<void(std::span<const std::byte>)> builtOutput;
    // How the clip's target names are read; null: each by its own name. OptimizeAnimation never sets it.
    const Serialization::TargetRenames* targetRenames = nullptr;
    // Spreads the reduction's joint tracks over the caller's threads, with the same output; empty: the
    // reduction runs on the calling thread. OptimizeAnimation never sets it, as the library starts no thread.
    Keyframe::ParallelFor parallelFor;
};

struct ClipStatistics {
    std::size_t joints = 0;
    std::size_t translationKeysBefore = 0;
    std::size_t rotationKeysBefore = 0;
    std::size_t translationKeysAfter = 0;
    std::size_t rotationKeysAfter = 0;
    std::size_t morphTargetsExported = 0;
    std::uintmax_t bytesBefore = 0;   // size of the animation file as stored
    std::uintmax_t bytesAfter = 0;    // size of the gzip output as written (or as it would be written)
    // Once the clip is imported: what the file holds that the output does not carry, for reports.
    Serialization::LeftOut leftOut;
};

struct [[nodiscard]] ClipResult {
    Failure failure = Failure::None;
    ClipStatistics statistics;
    Serialization::LoadError loadError = Serialization::LoadError::None;      // why AnimationUnreadable
    std::string missingExtension;  // loadError MissingExtension: the extension the file requires
    std::string parseFault;        // loadError NotGltf: what the parser found wrong, and where
    std::string externalBuffer;    // ExternalBuffer: the uri of the buffer file, as the clip writes it
    Serialization::KeyBudgetExcess keyBudget;  // AnimationTooLarge: the keys' bytes against the budget
    MergedNodes merged;  // AdditiveRefused, ReductionRefused: the nodes whose merged channels caused it
    Serialization::UnreachedNames unreached;    // SkeletonUnreached: what the clip animates instead
    Serialization::NonFiniteKey nonFiniteKey;   // NonFiniteKey: the first such key
    AnimationChoice askedAnimation;  // NoSuchAnimation: what was asked for
    AnimationList animations;        // NoSuchAnimation: what the file holds instead
    CompressedFile::WriteError writeError = CompressedFile::WriteError::None;  // why WriteFailed
    // With ClipOptions::stage, on success: the output waiting to replace its target.
    std::optional<CompressedFile::StagedReplacement> staged;
};

// Loads the animation file, converts its chosen animation (options.animation) against the skeleton, optionally makes it
// additive, reduces and exports it, and writes the gzip-compressed GLB. A clip whose key times do not
// strictly increase (or lie outside the clip) is refused at every level, level 0 included, as the
// reduction refuses it. The process-wide morph-target name table must be registered before and must
// not change during the call.
ClipResult OptimizeClip(const Animation::SkeletonData& skeleton, const std::filesystem::path& animationPath,
                        const ClipOptions& options);

}  // namespace Entry
