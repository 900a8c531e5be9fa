#pragma once
// The files every benchmark of one clip size works on, made once per size and process in a private
// temporary directory that is removed at exit: the clip stored plain and gzip-compressed, and the
// skeleton. Nothing large stays in memory, so the heap counts of a benchmark see only its own data.

#include <cstddef>
#include <filesystem>

#include "synthetic_clip.h"

namespace bench {

struct PreparedInputs {
    ClipShape shape;
    std::filesystem::path skeletonPath;
    std::filesystem::path plainClipPath;
    std::filesystem::path gzipClipPath;
    std::size_t clipBytes = 0;      // the GLB, as decompressed
    std::size_t gzipClipBytes = 0;  // the gzip file
};

// Registers the face morph-target names (as every call of the library does) and writes the files
// on first use of a shape.
const PreparedInputs& Prepare(const ClipShape& shape);

// A path inside the temporary directory for a benchmark's own output files.
std::filesystem::path ScratchPath(const std::string& fileName);

// Removes the temporary directory and everything in it.
void RemovePreparedInputs();

}  // namespace bench
