/*
 * Turns one animation of a file into a reduced, compressed clip for a given skeleton, and words
 * the reasons when that fails. OptimizeClip runs the stages in a fixed order: load, choose,
 * import, optional additive conversion, reduction, export, and last the compression with a size
 * report, a staged file or a replacement. The first stage that refuses sets the failure and its
 * details in the ClipResult and returns, so the output file is touched only after all earlier
 * stages have succeeded. The reason functions later turn those details into text. LoadSkeleton has
 * to succeed first, because OptimizeClip uses the skeleton unchecked.
 */
#include "entry/pipeline.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "compressed_file/file_operations.h"
#include "compressed_file/gzip_deflate.h"
#include "compressed_file/gzip_file_writer.h"
#include "compressed_file/replace_with_bytes.h"
#include "compressed_file/resolved_path.h"
#include "compressed_file/staged_replacement.h"
#include "serialization/export/gltf_export.h"
#include "serialization/export/morph_weight_channel.h"
#include "serialization/import/gltf_import.h"
#include "serialization/import/merged_joints.h"

namespace Entry {
namespace {

// Sets both counts to zero first, so whatever the caller's variables held does not matter.
// OptimizeClip calls it before the additive conversion and again after export, to report the keys
// before and after.
void CountKeys(const Keyframe::RawAnimation& clip, std::size_t& translations, std::size_t& rotations) {
    translations = 0;
    rotations = 0;
    for (const Keyframe::JointTrack& track : clip.tracks) {
        translations += track.translations.size();
        rotations += track.rotations.size();
    }
}

// Only one animation is converted: every other one is left out.
void ListOtherAnimations(const std::vector<Gltf::Animation>& animations, std::size_t converted,
                         Serialization::LeftOut& leftOut) {
    leftOut.convertedAnimation = converted;
    for (std::size_t index = 0; index < animations.size(); ++index) {
        if (index != converted) {
            leftOut.animations.push_back({animations[index].name, index});
        }
    }
}

// The index of the animation `choice` names, or none when the file holds no such animation.
std::optional<std::size_t> ChosenAnimation(const std::vector<Gltf::Animation>& animations,
                                           const AnimationChoice& choice) {
    // A name takes precedence over the index, which is then ignored. Without a name the index must
    // lie inside the list: with two animations, 1 is accepted and 2 gives none.
    if (!choice.name) {
        return choice.index < animations.size() ? std::optional<std::size_t>(choice.index) : std::nullopt;
    }
    // Names need not be unique in a file; the first animation with the name is taken, and a later
    // one can be reached only by its index.
    const auto found = std::find_if(animations.begin(), animations.end(),
                                    [&choice](const Gltf::Animation& animation) { return animation.name == *choice.name; });
    return found == animations.end() ? std::nullopt
                                     : std::optional<std::size_t>(static_cast<std::size_t>(found - animations.begin()));
}

// Keeps the full total but at most kListed names, so that a file with very many animations still
// gives a short message. NoSuchAnimationReason compares the two counts to tell whether names were
// cut off.
AnimationList ListAnimations(const std::vector<Gltf::Animation>& animations) {
    AnimationList list;
    list.total = animations.size();
    for (std::size_t index = 0; index < animations.size() && index < AnimationList::kListed; ++index) {
        list.listed.push_back({animations[index].name, index});
    }
    return list;
}

// The first of the merged joints whose track the clip's checks refuse, as the refusal names it; none
// when the refusal has another cause.
MergedNodes MergeCause(const std::vector<Serialization::MergedJoint>& merged, const Keyframe::RawAnimation& clip,
                       const Keyframe::Skeleton& skeleton) {
    // The joint index is checked against the tracks before it is used. A merged joint whose track
    // is valid is passed over, since its merge cannot be why the clip was refused.
    for (const Serialization::MergedJoint& joint : merged) {
        if (joint.joint < clip.tracks.size() && !Keyframe::JointTrackValid(clip.tracks[joint.joint], clip.duration)) {
            return {skeleton.JointNames()[joint.joint], joint.nodes};
        }
    }
    return {};
}

std::size_t CountMovingMorphTargets(const Animation::MorphTracks* morph) {
    if (morph == nullptr) {
        return 0;
    }
    return static_cast<std::size_t>(
        std::count_if(morph->tracks.begin(), morph->tracks.end(), Serialization::IsExportedMorphTrack));
}

// Whether the output goes over the animation file itself: no output named, the animation path named
// again, or an output that resolves to the file read. Written in place, the file is the one that was
// read, under the path resolved when it was read.
bool WritesOverTheFileRead(const std::filesystem::path& output, const std::filesystem::path& animationPath,
                           const CompressedFile::FileSource& source) {
    // The cheap comparison takes the paths as spelled. Only a different spelling goes on to be
    // resolved, so that another name for the file read is still recognised. An output that cannot
    // be resolved counts as a different file.
    if (output.empty() || output == animationPath) {
        return true;
    }
    const std::optional<std::filesystem::path> resolved = CompressedFile::ResolvedPath(output);
    return resolved && *resolved == source.path;
}

// The reference may be to the caller's own object, which therefore has to stay alive while the
// clip is written.
const CompressedFile::FileOperations& OperationsOf(const ClipOptions& options) {
    return options.fileOperations != nullptr ? *options.fileOperations : CompressedFile::SystemFileOperations();
}

CompressedFile::WriteError WriteErrorOf(CompressedFile::DeflateOutcome outcome) {
    switch (outcome) {
        case CompressedFile::DeflateOutcome::Done: return CompressedFile::WriteError::None;
        case CompressedFile::DeflateOutcome::DeflateFailed: return CompressedFile::WriteError::CompressFailed;
        case CompressedFile::DeflateOutcome::OutOfMemory: return CompressedFile::WriteError::OutOfMemory;
    }
    // Reached only by a value outside the enumerators; it counts as a failure, so that no bytes
    // are written on the strength of an unknown outcome.
    return CompressedFile::WriteError::CompressFailed;
}

// The write step with the caller's compressor: the member is made whole before any file is created,
// as ReplaceWithGzip makes its own, and its bytes are the file's; their count is the size reported.
void WriteCompressed(const ClipOptions& options, const std::filesystem::path& animationPath,
                     const std::optional<CompressedFile::FileSource>& source, std::span<const std::byte> output,
                     ClipResult& result) {
    // The compressor runs even when nothing is to be written, because the size it yields is then
    // the whole result.
    const CompressedFile::DeflatedMember member = options.compress(output);
    const bool compressed = member.outcome == CompressedFile::DeflateOutcome::Done;
    if (!options.write) {
        // As GzipCompressedSize reports a member it could not make.
        result.statistics.bytesAfter = compressed ? member.size : 0;
        return;
    }
    // Carries a compression failure to the common check below. When compression succeeded, the
    // write or the staging replaces this value with its own result.
    result.writeError = WriteErrorOf(member.outcome);
    if (compressed) {
        const std::span<const std::byte> bytes(member.bytes.get(), member.size);
        const CompressedFile::FileOperations& operations = OperationsOf(options);
        // In place, the write is given the FileSource and not a path, so it works on the file that
        // was read even if the animation path has since come to lead elsewhere.
        const bool inPlace = source && WritesOverTheFileRead(options.output, animationPath, *source);
        const std::filesystem::path& target = options.output.empty() ? animationPath : options.output;
        if (options.stage) {
            CompressedFile::Staging staging = inPlace ? CompressedFile::StageReadFile(*source, bytes, operations)
                                                      : CompressedFile::StageFile(target, bytes, operations);
            result.writeError = staging.error;
            result.staged = std::move(staging.staged);
        } else {
            result.writeError = inPlace ? CompressedFile::ReplaceWithBytes(*source, bytes, operations)
                                        : CompressedFile::ReplaceWithBytes(target, bytes, operations);
        }
    }
    // One check serves a failed compression, a failed staging and a failed replacement; bytesAfter
    // is set only once none of them has occurred.
    if (result.writeError != CompressedFile::WriteError::None) {
        result.failure = Failure::WriteFailed;
        return;
    }
    result.statistics.bytesAfter = member.size;
}

}  // namespace

// Several of the reason functions below append details straight to these texts, so a text must not
// end in a full stop. The pointers are to string literals and stay valid for the whole run.
const char* FailureReason(Failure failure) {
    switch (failure) {
        case Failure::None: return "ok";
        case Failure::SkeletonUnreadable: return "skeleton file could not be loaded";
        case Failure::SkeletonTooLarge: return "skeleton has more than 1024 distinct joint names";
        case Failure::AnimationUnreadable: return "animation file could not be loaded";
        case Failure::NoAnimation: return "animation file holds no animation";
        case Failure::NoSuchAnimation: return "animation file holds no such animation";
        case Failure::AnimationTooLarge: return "animation refused: its channels would hold more keys than the file's budget allows";
        case Failure::ExternalBuffer: return "keys are in an external file, which is not read; export the clip as binary glTF (.glb), which holds its buffers inside the file";
        case Failure::SkeletonUnreached: return "no channel of the clip reaches a joint of the skeleton";
        case Failure::WeightTimesRefused: return "morph weights refused: key times not increasing or outside the clip";
        case Failure::NonFiniteKey: return "key value not finite";
        case Failure::AdditiveRefused: return "additive conversion refused: key times not increasing or outside the clip";
        case Failure::ReductionRefused: return "keyframe reduction refused: key times not increasing or outside the clip";
        case Failure::ExportFailed: return "output could not be built: too large or holds non-finite numbers";
        case Failure::WriteFailed: return "output file could not be written";
    }
    return "unknown failure";
}

// The same advice as FailureReason gives for ExternalBuffer, with the file's name put in; a change
// to one wording belongs in both.
std::string ExternalBufferReason(std::string_view file) {
    std::string reason = "keys are in an external file (";
    reason += file;
    reason += "), which is not read; export the clip as binary glTF (.glb), which holds its buffers inside the file";
    return reason;
}

// Asked for index 7 of a file that holds "Walk" and an unnamed second animation, it gives "no
// animation 7: the file holds Walk, animation 1 (2)". The number in brackets is the file's total,
// and "..." comes before it when not all names are listed.
std::string NoSuchAnimationReason(std::string_view asked, bool byName, const AnimationList& animations) {
    std::string reason = byName ? "no animation named " : "no animation ";
    reason += asked;
    reason += ": the file holds ";
    for (std::size_t i = 0; i < animations.listed.size(); ++i) {
        const Serialization::ItemName& item = animations.listed[i];
        reason += i == 0 ? "" : ", ";
        reason += item.name.empty() ? "animation " + std::to_string(item.index) : item.name;
    }
    reason += animations.total > animations.listed.size() ? ", ... (" : " (";
    reason += std::to_string(animations.total) + ")";
    return reason;
}

// Sizes below 1024 are given exactly, larger ones in the largest unit that keeps the value at 1 or
// more, with one decimal below 10 and none from there on. So 1536 gives "1.5 KiB", and 10485760 is
// divided twice and gives "10 MiB".
std::string ByteSize(std::size_t bytes) {
    static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    if (bytes < 1024) {
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    }
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // The second condition stops at the last unit, so the index never leaves kUnits.
    while (value >= 1024.0 && unit + 1 < std::size(kUnits)) {
        value /= 1024.0;
        ++unit;
    }
    std::array<char, 32> digits{};
    // to_chars does not depend on the locale, so the decimal point is a dot on every host. It
    // writes no terminating zero, hence the end pointer is used to build the string.
    const auto written = value < 10.0 ? std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                                      std::chars_format::fixed, 1)
                                      : std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                                      std::chars_format::fixed, 0);
    return std::string(digits.data(), written.ptr) + " " + kUnits[unit];
}

std::string AnimationTooLargeReason(const Serialization::KeyBudgetExcess& excess) {
    // Without a measured size there are no numbers to quote, so the general text is returned.
    if (excess.keyBytes == 0) {
        return FailureReason(Failure::AnimationTooLarge);
    }
    std::string reason = "animation refused: its channels would hold ";
    reason += excess.atLeast ? "at least " : "";
    reason += ByteSize(excess.keyBytes) + " of keys, over the " + ByteSize(excess.allowedBytes) +
              " this file's budget allows";
    // Seconds: a clip this long may well be a real one, whose keys the budget cannot hold at once.
    constexpr float kLongClipSeconds = 600.0f;
    if (excess.lastKeyTime >= kLongClipSeconds) {
        // A half minute is rounded up: 630 seconds are 10.5 minutes and are shown as 11.
        // Formatting 10.5 directly with no decimals would give 10, as to_chars rounds a tie to the
        // even digit.
        const double minutes = std::round(static_cast<double>(excess.lastKeyTime) / 60.0);
        std::array<char, 32> digits{};
        const auto written =
            std::to_chars(digits.data(), digits.data() + digits.size(), minutes, std::chars_format::fixed, 0);
        reason += " (a clip this long, " + std::string(digits.data(), written.ptr) +
                  " minutes, is best split into shorter clips)";
    } else {
        reason += ": far more keys than the file holds";
    }
    return reason;
}

std::string KeyTimesReason(Failure failure, const MergedNodes& merged) {
    std::string reason = FailureReason(failure);
    // A single node is no merge, so the key times themselves are at fault and the plain reason
    // says enough.
    if (merged.nodes < 2) {
        return reason;
    }
    reason += " (" + std::to_string(merged.nodes) + " animated nodes ";
    reason += merged.name.empty() ? "share the empty name" : "are named " + merged.name;
    reason += ", so their channels merge into one joint)";
    return reason;
}

std::string SkeletonUnreachedReason(const std::vector<std::string>& names, bool more, bool scale) {
    std::string reason = FailureReason(Failure::SkeletonUnreached);
    // With no names to list, the only further cause that can be told is a clip that animates
    // nothing but scale.
    if (names.empty()) {
        return scale ? reason + ": the clip animates only scale, which the output does not carry" : reason;
    }
    reason += ": the clip animates ";
    // For the names Hip and Knee with more left out, the text ends in "the clip animates Hip,
    // Knee, ... which the skeleton lacks".
    for (std::size_t i = 0; i < names.size(); ++i) {
        reason += i == 0 ? "" : ", ";
        reason += names[i];
    }
    reason += more ? ", ... " : " ";
    reason += "which the skeleton lacks";
    return reason;
}

// A bad rotation key of the joint Hip at half a second gives "key value not finite: joint Hip,
// rotation at 0.5 s". For a weight, the target is named as a face target instead of a joint.
std::string NonFiniteKeyReason(std::string_view target, Gltf::AnimationPath path, float time) {
    std::string reason = FailureReason(Failure::NonFiniteKey);
    reason += path == Gltf::AnimationPath::Weights ? ": face target " : ": joint ";
    reason += target;
    switch (path) {
        case Gltf::AnimationPath::Translation: reason += ", translation"; break;
        case Gltf::AnimationPath::Rotation: reason += ", rotation"; break;
        case Gltf::AnimationPath::Scale: reason += ", scale"; break;
        case Gltf::AnimationPath::Weights: reason += ", weight"; break;
    }
    // The shortest text that reads back as the same float: the time as the file holds it.
    std::array<char, 32> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), time);
    reason += " at ";
    reason.append(digits.data(), written.ptr);
    reason += " s";
    return reason;
}

// Takes a wide integer so that a host's value is clamped before it is narrowed: -1 becomes 0 and
// 300 becomes 255.
Animation::OptimizationLevel ClampLevel(long long level) {
    return static_cast<Animation::OptimizationLevel>(std::clamp<long long>(level, 0, 255));
}

SkeletonLoad LoadSkeleton(const std::filesystem::path& path) {
    SkeletonLoad result;
    // The three out-parameters are members of the result, so the loader's own account of a failure
    // reaches the caller with it.
    std::unique_ptr<Serialization::LoadedGLTF> file =
        Serialization::GLTFImport::LoadGLTF(path, {}, &result.loadError, &result.missingExtension, &result.parseFault);
    if (!file) {
        result.failure = Failure::SkeletonUnreadable;
        return result;
    }
    result.skeleton = Serialization::GLTFImport::CreateSkeleton(*file);
    file.reset();
    // CreateSkeleton can signal failure by a null result or by data without a skeleton inside. The
    // reset turns both into a null pointer, so callers need to test only one thing.
    if (!result.skeleton || !result.skeleton->skeleton) {
        result.skeleton.reset();
        result.failure = Failure::SkeletonTooLarge;
    }
    return result;
}

ClipResult OptimizeClip(const Animation::SkeletonData& skeleton, const std::filesystem::path& animationPath,
                        const ClipOptions& options) {
    ClipResult result;
    ClipStatistics& stats = result.statistics;
    std::error_code sizeError;
    // This overload reports an error through sizeError and returns a huge number, which is
    // replaced by 0. An unreadable file does not end the run here; the load below reports it with
    // a better reason.
    stats.bytesBefore = std::filesystem::file_size(animationPath, sizeError);
    if (sizeError) {
        stats.bytesBefore = 0;
    }

    // These three outlive the loaded file, which is destroyed at the end of the block below.
    // Whatever later stages need of it has to be moved or computed into them before that.
    std::unique_ptr<Animation::ClipData> clip;
    std::optional<CompressedFile::FileSource> source;
    std::vector<Serialization::MergedJoint> merged;
    {
        std::unique_ptr<Serialization::LoadedGLTF> file =
            Serialization::GLTFImport::LoadGLTF(animationPath, {}, &result.loadError, &result.missingExtension,
                                                &result.parseFault);
        if (!file) {
            result.failure = Failure::AnimationUnreadable;
            return result;
        }
        if (file->asset.animations.empty()) {
            result.failure = Failure::NoAnimation;
            return result;
        }
        const std::optional<std::size_t> chosen = ChosenAnimation(file->asset.animations, options.animation);
        if (!chosen) {
            // The list is made now because the file that holds the animations goes away with this
            // return.
            result.failure = Failure::NoSuchAnimation;
            result.askedAnimation = options.animation;
            result.animations = ListAnimations(file->asset.animations);
            return result;
        }
        const Gltf::Animation& animation = file->asset.animations[*chosen];
        // The callback runs before the target renames are set on the file and before import.
        if (options.readAnimationFile) {
            options.readAnimationFile(*file, *chosen);
        }
        file->targetRenames = options.targetRenames;
        Serialization::ImportRefusal refusal;
        // Import already uses the level, through the spline tolerance. It also records in leftOut
        // what it does not carry over, to which ListOtherAnimations adds the other animations once
        // import has succeeded.
        clip = Serialization::GLTFImport::CreateRawAnimation(*file, animation, *skeleton.skeleton,
                                                             &refusal, &stats.leftOut,
                                                             Animation::SplineTolerance(options.level));
        if (!clip) {
            switch (refusal.error) {
                case Serialization::ImportError::ExternalBuffer:
                    result.failure = Failure::ExternalBuffer;
                    result.externalBuffer = std::move(refusal.externalBuffer);
                    break;
                case Serialization::ImportError::SkeletonUnreached:
                    result.failure = Failure::SkeletonUnreached;
                    result.unreached = std::move(refusal.unreached);
                    break;
                case Serialization::ImportError::WeightTimesInvalid: result.failure = Failure::WeightTimesRefused; break;
                // Found by import, as the stage that would have taken the keys refuses them; no merge
                // of nodes is the cause, the channel's own times are.
                case Serialization::ImportError::KeyTimesInvalid:
                    // The additive conversion runs before the reduction, so it is the stage to be
                    // named whenever it was asked for.
                    result.failure = options.makeAdditive ? Failure::AdditiveRefused : Failure::ReductionRefused;
                    break;
                case Serialization::ImportError::NonFiniteKey:
                    result.failure = Failure::NonFiniteKey;
                    result.nonFiniteKey = std::move(refusal.nonFiniteKey);
                    break;
                // A missing clip for which no error was recorded is reported like an excess of
                // keys.
                case Serialization::ImportError::None:
                case Serialization::ImportError::TooManyKeys:
                    result.failure = Failure::AnimationTooLarge;
                    result.keyBudget = refusal.keyBudget;
                    break;
            }
            return result;
        }
        // Needs both the file and the animation, a reference into it, so it cannot wait until a
        // later stage refuses the clip. MergeCause uses the result then.
        merged = Serialization::MergedJoints(*file, animation, *skeleton.skeleton);
        ListOtherAnimations(file->asset.animations, *chosen, stats.leftOut);
        // Taken last, as the file is not used again. It tells the write which file was read.
        source = std::move(file->source);
    }
    // At this point the loaded file has been released, and only the clip, the merged joints and
    // the source are still held.
    if (options.afterRead) {
        options.afterRead();
    }
    stats.joints = static_cast<std::size_t>(skeleton.skeleton->NumJoints());
    // Counted before the additive conversion and the reduction, either of which works on the clip
    // itself.
    CountKeys(*clip->rawAnimation, stats.translationKeysBefore, stats.rotationKeysBefore);

    // Has to come before the reduction, so that the keys are reduced in the form in which they are
    // written.
    if (options.makeAdditive && !Animation::MakeAdditive(*clip, skeleton)) {
        result.failure = Failure::AdditiveRefused;
        result.merged = MergeCause(merged, *clip->rawAnimation, *skeleton.skeleton);
        return result;
    }

    // The tracks may be absent, in which case the count is 0.
    stats.morphTargetsExported = CountMovingMorphTargets(clip->morphTracks.get());
    // A refused reduction (at level 0 too) must not become an empty clip written over the user's file.
    // The weights channel is written unreduced, so the joint tracks need not reach the clip's end where
    // it does.
    const float morphEnd =
        Serialization::MorphChannelEnd(*clip).value_or(-std::numeric_limits<float>::infinity());
    // Minus infinity stands for a clip without a morph channel: every time lies after it, so no
    // joint track is excused from reaching the clip's end.
    if (Animation::ReduceKeyframes(*clip, *skeleton.skeleton, options.level, morphEnd, options.parallelFor) ==
        Animation::ReductionResult::Refused) {
        result.failure = Failure::ReductionRefused;
        result.merged = MergeCause(merged, *clip->rawAnimation, *skeleton.skeleton);
        return result;
    }
    Serialization::ExportResult exported = Serialization::GLTFExport::CreateOptimizedAsset(*clip, *skeleton.skeleton);
    if (exported.error != Serialization::ExportError::None) {
        result.failure = Failure::ExportFailed;
        return result;
    }
    std::vector<std::byte> output = std::move(exported.bytes);
    CountKeys(*clip->rawAnimation, stats.translationKeysAfter, stats.rotationKeysAfter);
    // Frees the clip before compression, which needs only the output bytes; the key counts above
    // had to be taken first.
    clip.reset();
    if (options.builtOutput) {
        // The callback sees the output before it is compressed.
        options.builtOutput(output);
    }

    if (options.compress) {
        // This path does its own size report, staging, writing and failure handling, so nothing
        // below may run after it.
        WriteCompressed(options, animationPath, source, output, result);
        return result;
    }
    if (!options.write) {
        // Compresses only to learn the size; no file is created or replaced.
        stats.bytesAfter = CompressedFile::GzipCompressedSize(output);
        return result;
    }
    const CompressedFile::FileOperations& operations = OperationsOf(options);
    // Without a source the write is never in place, even when the output path is empty; it then
    // goes to the animation path like any other target.
    const bool inPlace = source && WritesOverTheFileRead(options.output, animationPath, *source);
    const std::filesystem::path& target =
        inPlace ? source->path : (options.output.empty() ? animationPath : options.output);
    if (options.stage) {
        CompressedFile::Staging staging = inPlace ? CompressedFile::StageGzip(*source, output, operations)
                                                  : CompressedFile::StageGzip(target, output, operations);
        // The error is checked before the staged file is touched, as the size below is read
        // through its pointer.
        result.writeError = staging.error;
        if (result.writeError != CompressedFile::WriteError::None) {
            result.failure = Failure::WriteFailed;
            return result;
        }
        // Has to be read before the move, which leaves the local pointer without the staged file.
        // The caller receives the staged replacement in the result, and the target has not been
        // replaced yet.
        stats.bytesAfter = staging.staged->Size();
        result.staged = std::move(staging.staged);
        return result;
    }
    result.writeError = inPlace ? CompressedFile::ReplaceWithGzip(*source, output, operations)
                                : CompressedFile::ReplaceWithGzip(target, output, operations);
    if (result.writeError != CompressedFile::WriteError::None) {
        result.failure = Failure::WriteFailed;
        return result;
    }
    std::error_code outputSizeError;
    stats.bytesAfter = std::filesystem::file_size(target, outputSizeError);
    return result;
}

}  // namespace Entry
