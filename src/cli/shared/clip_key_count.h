#pragma once
// How many keys a clip file holds, counted one way by every subcommand: optimise's "keys A -> B",
// inspect and compare. A key is one key time of a readable translation, rotation or weights channel (a
// weights key holds every target's weight at that time). Scale keys are not counted: the library
// writes none. Filler keys, the one key at GLTFImport::kRestKeyTime that the library writes for a
// skeleton joint the clip does not animate, are counted apart.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "cli/shared/clip_channels.h"
#include "serialization/import/loaded_gltf.h"

namespace Cli {

struct ClipKeyCount {
    std::size_t translation = 0;
    std::size_t rotation = 0;
    std::size_t weights = 0;
    std::size_t filler = 0;  // translation or rotation channels of one key at kRestKeyTime, in none of the above

    std::size_t Keys() const { return translation + rotation + weights; }
};

ClipKeyCount CountClipKeys(const AnimationKeys& keys);

// The keys of a loaded file's animation (the first unless another is named), as CountClipKeys counts
// them once read, found from the channels' key counts without reading their values; empty when the
// file has no such animation.
std::optional<ClipKeyCount> CountFileKeys(const Serialization::LoadedGLTF& file, std::size_t animation = 0);

// The same for a GLB in memory (an output before it is written).
std::optional<ClipKeyCount> CountGlbKeys(std::span<const std::byte> glb);

// "905 keys", or "814 keys + 91 filler keys".
std::string KeyCountText(const ClipKeyCount& count);

}  // namespace Cli
