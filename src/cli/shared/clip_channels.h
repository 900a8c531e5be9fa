#pragma once
// An animation's channels read into plain key lists, for inspecting and comparing clips. Channels are
// named as import names joints: by the node's "original_name" extras when it has one, else its name.
// Channels sharing accessors each get their own copy, so reading charges the file's budget for every
// key list and name before allocating it: a small file cannot make these lists outgrow what its size
// allows.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "budget/resource_budget.h"
#include "gltf/document.h"
#include "serialization/import/accessor_reader_cache.h"
#include "serialization/import/channel_reading.h"
#include "serialization/import/loaded_gltf.h"

namespace Cli {

struct ChannelKeys {
    std::string node;
    Gltf::AnimationPath path = Gltf::AnimationPath::Translation;
    Gltf::AnimationInterpolation interpolation = Gltf::AnimationInterpolation::Linear;
    // At least one time, each finite, the first at or above 0 and each above the one before it.
    std::vector<float> times;
    // times.size() × RowsPerKey() rows of ValueWidth() floats, key-major: 3 per translation or scale
    // key, 4 per rotation key (x, y, z, w), and for weights one per morph target. A CUBICSPLINE key
    // holds three rows: in-tangent, value, out-tangent.
    std::vector<float> values;
    // Weights only: the names of the node's mesh's "targetNames" extras, else "<node>#<j>".
    std::vector<std::string> targetNames;

    std::size_t ValueWidth() const;
    std::size_t RowsPerKey() const;
    // Where key `key`'s value row starts in `values`.
    std::size_t ValueOffset(std::size_t key) const;
};

struct AnimationKeys {
    std::string name;
    std::vector<ChannelKeys> channels;  // the readable channels, in file order
    // Channels left out, those import cannot read (Serialization::OpenChannel): no or a dangling target
    // node or sampler, accessors that cannot be read or hold matrices, a value count that is not keys x
    // targets (x3 for CUBICSPLINE), times that are not finite or do not strictly increase from 0 on,
    // and weights whose input has no "max" or a time above it.
    std::size_t unreadableChannels = 0;
    // What reading them charged to the budget; the caller gives it back once it frees them.
    std::size_t chargedBytes = 0;
};

// Empty when the keys would pass `budget`, which is then charged nothing.
std::optional<AnimationKeys> ReadAnimationKeys(const Serialization::LoadedGLTF& file,
                                               const Gltf::Animation& animation, Budget::ResourceBudget& budget);

// Opens the channel as ReadAnimationKeys does, giving a weights channel its mesh's target count when the
// mesh names its targets: the verdict and key count every reader of the clip agrees on.
Serialization::OpenedChannel OpenClipChannel(const Serialization::LoadedGLTF& file, const Gltf::Animation& animation,
                                             const Gltf::AnimationChannel& channel,
                                             Serialization::AccessorReaderCache& readers);

const char* PathName(Gltf::AnimationPath path);

// Every animation path, in the order reports list them.
inline constexpr std::array<Gltf::AnimationPath, 4> kAnimationPaths{
    Gltf::AnimationPath::Translation, Gltf::AnimationPath::Rotation, Gltf::AnimationPath::Scale,
    Gltf::AnimationPath::Weights};

}  // namespace Cli
