#pragma once
// The most memory one optimising job may hold, known before its file is loaded. The library's limits
// follow the file: the content is at most ContentLimit of the stored size, and the document model and
// the clip's keys at most the budget of that content. A job holds, at its peak, the content (beside the
// stored bytes while they are decompressed) and what its budget allows; the output is built after the
// loaded file is released, from the keys, and stays within the same sum.

#include <cstdint>
#include <filesystem>

namespace Cli {

// What a job on a file of `storedBytes` may hold. Plain content is the stored bytes themselves; gzip
// or zlib content is taken at its limit, the largest a file of that size may decompress to.
std::uint64_t JobMemoryBound(std::uint64_t storedBytes, bool compressed);

// What a job may hold when its content is at most the content floor (32 MiB), the limit every file
// may reach: 128 MiB.
std::uint64_t ContentFloorMemoryBound();

// The bound of the file at `path`, from its size and first bytes. A path the read refuses before
// allocating (missing, not a regular file, larger than any file read) is given ContentFloorMemoryBound.
std::uint64_t JobMemoryBound(const std::filesystem::path& path);

}  // namespace Cli
