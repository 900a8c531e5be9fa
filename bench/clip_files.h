#pragma once
// The benchmark's synthetic clips written as plain GLB files for runs of whole programs side by side:
// for each shape NAME, NAME_skeleton.glb and NAME_clip.glb.

#include <filesystem>
#include <string>
#include <vector>

#include "synthetic_clip.h"

namespace bench {

struct NamedShape {
    std::string name;
    ClipShape shape;
};

// False, with what failed on stderr, when a file cannot be written.
bool WriteClipFiles(const std::filesystem::path& directory, const std::vector<NamedShape>& shapes);

}  // namespace bench
