#pragma once
// The names of the files --each-animation writes: STEM.ANIMATION.glb for each animation of a clip.

#include <filesystem>
#include <string>
#include <vector>

namespace Cli {

// The file name without its clip suffix (.glb or .gltf, optionally followed by .gz or .zlib, in any
// case); a name without one is kept whole. UTF-8.
std::string ClipStem(const std::filesystem::path& fileName);

// Each animation's name made a safe part of a file name on every file system: characters Windows
// refuses (<>:"/\|?* and control characters) become "_", a long name is cut to
// kMostAnimationNameBytes at a character's start, trailing dots and spaces go, and a reserved device
// name (CON, NUL, COM1, ...) gains "_" before its first dot. An empty result is the animation's index.
// Within the list no two are one name with ASCII case folded: a later repeat gains ".2", ".3", ...
// In file order, one per animation, UTF-8.
std::vector<std::string> AnimationFileNames(const std::vector<std::string>& animationNames);

// STEM.ANIMATION.glb.
std::filesystem::path AnimationOutputName(const std::string& stem, const std::string& animation);

inline constexpr std::size_t kMostAnimationNameBytes = 100;

}  // namespace Cli
