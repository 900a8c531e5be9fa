#pragma once
// The benchmarks of the pipeline's stages and of the whole call, for one clip size each.

#include <string>
#include <vector>

#include "synthetic_clip.h"

namespace bench {

// The stages in pipeline order, as they appear in benchmark names ("<stage>/<shape label>").
inline constexpr const char* kLoadPlain = "load_plain";
inline constexpr const char* kLoadGzip = "load_gzip";
inline constexpr const char* kImport = "import";
inline constexpr const char* kSkeleton = "skeleton";
inline constexpr const char* kReduce = "reduce";
inline constexpr const char* kExport = "export";
inline constexpr const char* kWrite = "write";
inline constexpr const char* kDeflate = "deflate";
// The deflate side by side on the largest clip's output GLB, each encoder in one call into memory.
inline constexpr const char* kDeflateLibdeflate = "deflate_libdeflate";
inline constexpr const char* kDeflateZlib = "deflate_zlib";
inline constexpr const char* kEndToEndGzip = "end_to_end_gzip";
inline constexpr const char* kEndToEndPlain = "end_to_end_plain";

// Registers every stage benchmark for every shape, and the deflate side by side for the last.
void RegisterStageBenchmarks(const std::vector<ClipShape>& shapes);

}  // namespace bench
