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
// The reduction with its joint tracks spread over a pool of every core, as the command runs it.
inline constexpr const char* kReduceParallel = "reduce_parallel";
inline constexpr const char* kExport = "export";
inline constexpr const char* kWrite = "write";
inline constexpr const char* kDeflate = "deflate";
// The output's gzip member in chunks over a pool of every core, as the command compresses a lone file.
inline constexpr const char* kDeflateParallel = "deflate_parallel";
// The deflate side by side on the largest clip's output GLB, each encoder in one call into memory.
inline constexpr const char* kDeflateLibdeflate = "deflate_libdeflate";
inline constexpr const char* kDeflateZlib = "deflate_zlib";
inline constexpr const char* kEndToEndGzip = "end_to_end_gzip";
inline constexpr const char* kEndToEndPlain = "end_to_end_plain";
// What any writer of the same gzip file pays on one thread: the stored clip read whole, libdeflate's
// level 6 of it, and the result written and flushed to disk (cat, libdeflate-gzip -6 and sync).
inline constexpr const char* kFloor = "floor";

// Registers every stage benchmark for every shape, and the deflate side by side for the last.
void RegisterStageBenchmarks(const std::vector<ClipShape>& shapes);

}  // namespace bench
