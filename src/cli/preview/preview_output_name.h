#pragma once
// Where a preview goes by default, and what its animation is called: both follow the clip's file name.

#include <filesystem>
#include <string>

namespace Cli {

// The clip's file name without its storage suffixes: one ".gz" or ".zlib", then one ".glb" or
// ".gltf", each matched without regard to case ("walk.glb.gz" gives "walk"). A name that is nothing
// but a suffix keeps it.
std::string PreviewClipName(const std::filesystem::path& clip);

// PreviewClipName + ".preview.glb", in the clip's directory.
std::filesystem::path DefaultPreviewPath(const std::filesystem::path& clip);

}  // namespace Cli
