#pragma once
// The one reading of an animation channel: import and every command that reads a clip's keys (inspect,
// compare, preview) open channels here, so they agree on which channels can be read and on what each
// holds.

#include <cstddef>
#include <optional>

#include "gltf/accessor_reader.h"
#include "gltf/document.h"
#include "serialization/import/accessor_reader_cache.h"
#include "serialization/import/left_out.h"

namespace Serialization {

// Floats per output element: 3 for translation and scale, 4 for rotation (x, y, z, w), 1 for weights.
std::size_t ValueComponents(Gltf::AnimationPath path);

// Views of a channel's keys, into readers its cache holds.
struct ChannelKeyViews {
    const Gltf::AnimationSampler* sampler = nullptr;
    // keyCount times, finite, the first at or above 0, each above the one before.
    const Gltf::AccessorReader* times = nullptr;
    // keyCount x rowsPerKey x targetCount elements of ValueComponents(path) floats, key-major. A
    // CUBICSPLINE key holds three rows: in-tangent, value, out-tangent.
    const Gltf::AccessorReader* values = nullptr;
    Gltf::AnimationInterpolation interpolation = Gltf::AnimationInterpolation::Linear;
    std::size_t keyCount = 0;     // at least 1
    std::size_t rowsPerKey = 1;   // 3 for CUBICSPLINE
    std::size_t targetCount = 1;  // elements per row: the morph targets for weights, else 1
    // Seconds: the last key's time; for weights the input's "max" (at or above the last key's time),
    // which closes the clip their ratios are taken in.
    float lastKeyTime = 0.0f;
};

// A channel opened: its keys, or what is wrong with it.
struct [[nodiscard]] OpenedChannel {
    ChannelFault fault = ChannelFault::None;  // None: `keys` are set
    ChannelKeyViews keys;

    explicit operator bool() const { return fault == ChannelFault::None; }
};

// Opens the channel, refusing in this order: no or a dangling target node, a dangling sampler, an
// input or output accessor that is dangling, holds matrices or cannot be read, an output count that is
// not keys x targets (x3 for CUBICSPLINE) or no keys, times that are not finite or do not strictly
// increase from 0 on; for weights, an input without a floating-point "max" (before the times), or a
// last time above it.
// `targetCount` (weights only) is the number of morph targets, from the mesh's target names; without
// it the count follows from the values (keys x targets must then divide the output count).
// Matrices are never channel data, and the reader does not apply their column padding. The declared
// element type is not otherwise compared with the path: a component the type lacks reads as 0.
OpenedChannel OpenChannel(const Gltf::Asset& asset, const Gltf::Animation& animation,
                          const Gltf::AnimationChannel& channel, AccessorReaderCache& readers,
                          std::optional<std::size_t> targetCount = std::nullopt);

// What the fault means, short and lower-case, as reports name it: "count mismatch", "times not
// increasing". Empty for None.
const char* ChannelFaultText(ChannelFault fault);

}  // namespace Serialization
