#pragma once
// glTF import: loading a file, building the skeleton, converting the first animation.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "animation/containers.h"
#include "gltf/document.h"
#include "gltf/parser.h"
#include "keyframe/skeleton.h"
#include "serialization/import/accessor_reader_cache.h"
#include "serialization/import/left_out.h"
#include "serialization/import/loaded_gltf.h"

namespace Serialization {

// Why a load failed; the pipeline only needs to know that it did.
enum class [[nodiscard]] LoadError {
    None,
    CannotRead,          // missing or unreadable
    NotRegularFile,      // a directory, FIFO, device or socket
    CorruptCompression,  // its gzip or zlib data is corrupt or truncated
    TooLarge,            // its content, or the model it describes, passes what its size allows
    MissingExtension,    // it requires an extension, and none is supported
    NotGltf,             // not glTF the parser accepts
    TooManyOpenFiles,    // the process, or the system, has no file handle left to open it with
    UndecodableData,     // the parse options' view decoder rejected the bytes of a compressed buffer view
};

// The load error a failed read of the file gives (None for None).
LoadError LoadErrorOf(CompressedFile::ReadError error);

// Why CreateRawAnimation refused a clip.
enum class ImportError {
    None,
    TooManyKeys,        // its keys' bytes would pass what the file's budget has left
    ExternalBuffer,     // keys it would read lie in a buffer file that is never loaded
    SkeletonUnreached,  // no translation, rotation or weights channel reaches a joint or a face target
    WeightTimesInvalid, // a weights channel's key times do not strictly increase within 0 and its "max"
    KeyTimesInvalid,    // a translation or rotation channel's key times do not strictly increase from 0 on
    NonFiniteKey,       // a key value it would take is NaN or infinite
};

// The names a clip animates, none of which the skeleton has (joints by name, unnamed nodes by index,
// target names that are no face target): the first kListed distinct ones, in the order found.
struct UnreachedNames {
    static constexpr std::size_t kListed = 3;
    std::vector<ItemName> listed;
    bool more = false;   // further names were found
    bool scale = false;  // a scale channel targets a joint: the clip moves it, but only in scale
};

// The first key whose value is not finite.
struct NonFiniteKey {
    std::string target;  // the joint's name, or the face target's for weights
    Gltf::AnimationPath path = Gltf::AnimationPath::Translation;
    float time = 0.0f;
};

// What a TooManyKeys refusal counted: the keys' bytes against what the budget had left for them.
struct KeyBudgetExcess {
    std::size_t keyBytes = 0;      // the bytes of the keys the clip would hold (saturating)
    bool atLeast = false;          // counting stopped early (splines, hold keys): the keys take more
    std::size_t allowedBytes = 0;  // what the file's budget had left for them
    float lastKeyTime = 0.0f;      // seconds: the latest last key of the channels counted
};

struct ImportRefusal {
    ImportError error = ImportError::None;
    KeyBudgetExcess keyBudget;   // TooManyKeys
    std::string externalBuffer;  // ExternalBuffer: the uri of that buffer, as the file writes it
    UnreachedNames unreached;    // SkeletonUnreached
    NonFiniteKey nonFiniteKey;   // NonFiniteKey
};

class GLTFImport {
public:
    // Seconds: a clip whose keys all sit at 0 still has the positive duration a keyframe clip needs.
    static constexpr float kMinClipDuration = 0.001f;
    // Seconds: the one key of a joint no channel animates; inside kMinClipDuration, so every clip holds it.
    static constexpr float kRestKeyTime = 0.0001f;
    // How far (metres, the rotation chord at 1 m, or weight) linear interpolation between the keys that
    // sample a CUBICSPLINE channel may depart from its spline, unless the caller asks for another bound.
    static constexpr double kSplineTolerance = 1.0e-6;

    // Empty on every failure; never throws. `options` are the parser's (gltf/parser.h): the defaults
    // are the library's, which refuse every required extension, read no external buffer file and decode
    // no compressed buffer view; the command passes its own to read what other optimisers write. On
    // MissingExtension, `missingExtension` (when given) receives the first extension the file requires
    // that the options do not read (empty when the file does not name it as a string). On NotGltf,
    // `parseFault` (when given) receives what the parser found wrong, and where ("a JSON syntax error at
    // line 3 column 14"; empty when it gave no detail).
    [[nodiscard]] static std::unique_ptr<LoadedGLTF> LoadGLTF(const std::filesystem::path& path,
                                                              const Gltf::ParseOptions& options = {},
                                                              LoadError* error = nullptr,
                                                              std::string* missingExtension = nullptr,
                                                              std::string* parseFault = nullptr);
    // The same on file content already in memory (plain, gzip or zlib).
    [[nodiscard]] static std::unique_ptr<LoadedGLTF> LoadGLTFFromMemory(Budget::ByteBuffer content,
                                                                        const Gltf::ParseOptions& options = {},
                                                                        LoadError* error = nullptr,
                                                                        std::string* missingExtension = nullptr,
                                                                        std::string* parseFault = nullptr);
    // The same on a copy of `content`.
    [[nodiscard]] static std::unique_ptr<LoadedGLTF> LoadGLTFFromMemory(std::span<const std::byte> content,
                                                                        const Gltf::ParseOptions& options = {},
                                                                        LoadError* error = nullptr,
                                                                        std::string* missingExtension = nullptr,
                                                                        std::string* parseFault = nullptr);

    // Always returns a SkeletonData; its skeleton is empty when the builder refuses the joint list.
    [[nodiscard]] static std::unique_ptr<Animation::SkeletonData> CreateSkeleton(const LoadedGLTF& source);

    // Malformed channels are skipped; so are channels whose accessors hold matrices, which are never
    // channel data. Before anything is allocated, the bytes of every key the clip will hold are summed
    // against what source.budget has left. Empty, with the reason in `refusal` when given, when they
    // would pass it (channels sharing accessors can ask for far more keys than the file carries) or
    // when a channel import would read keeps its keys in an external buffer file, which is never
    // loaded: importing without those keys would give a clip of filler keys in place of the user's.
    // Empty as well when no channel reaches the skeleton (the clip is another character's, and would
    // become filler keys alone), when a translation or rotation channel's times do not strictly
    // increase from 0 on, or a weights channel's within the clip its "max" closes, and when a key value import takes is not finite (one such key would
    // otherwise erase its track's motion in the reduction).
    // Nothing stays charged: the caller owns the clip, and the file can be imported again. When the
    // clip is built, `leftOut` (when given, and empty) receives what the file holds that the clip does
    // not carry, all but its animations; collecting it changes nothing in the clip.
    // Tracks are interpolated linearly: a STEP channel gains a hold key before each of its keys after
    // the first, and a CUBICSPLINE channel is sampled so that linear interpolation stays within
    // `splineTolerance` of its spline (linear_keys.h); those keys are counted against the budget too.
    [[nodiscard]] static std::unique_ptr<Animation::ClipData> CreateRawAnimation(
        const LoadedGLTF& source, const Gltf::Animation& animation, const Keyframe::Skeleton& skeleton,
        ImportRefusal* refusal = nullptr, LeftOut* leftOut = nullptr, double splineTolerance = kSplineTolerance);
    // The same, with readers kept by the caller: `readers` must be built over source.asset, and may
    // serve every animation of that file.
    [[nodiscard]] static std::unique_ptr<Animation::ClipData> CreateRawAnimation(
        const LoadedGLTF& source, const Gltf::Animation& animation, const Keyframe::Skeleton& skeleton,
        AccessorReaderCache& readers, ImportRefusal* refusal = nullptr, LeftOut* leftOut = nullptr,
        double splineTolerance = kSplineTolerance);

    // Appends the keys of one weights channel to clip.morphTracks, creating it on the first channel
    // import reads. Nothing is charged here: CreateRawAnimation counts these keys beforehand. Returns
    // why the channel could not be read, or None when it was read or had nothing to take (no target
    // with a track that an earlier channel has not filled). STEP and CUBICSPLINE channels add keys as
    // joint channels do. A channel whose key times do not strictly increase within 0 and its "max", or
    // whose weights for a target it feeds are not all finite, sets `refusal` (WeightTimesInvalid or
    // NonFiniteKey) and leaves the clip partly filled: the clip is refused.
    static ChannelFault ImportMorphWeights(const LoadedGLTF& source, const Gltf::Animation& animation,
                                           const Gltf::AnimationChannel& channel, Animation::ClipData& clip,
                                           AccessorReaderCache& readers, ImportRefusal& refusal,
                                           double splineTolerance = kSplineTolerance);
};

}  // namespace Serialization
