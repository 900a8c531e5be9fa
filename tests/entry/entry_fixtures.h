#pragma once
// Skeleton and clip files for the end-to-end suites, and checks on the files the library writes.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "support/gltf_fixture.h"

namespace entry_test {

// Three joints with rest poses; a decoy node repeats a name.
fixture::GltfBuilder Skeleton();

// Hips and Head move (Head with collinear translation keys a reduction removes), Spine has no channel
// and Extra is not in the skeleton; the face mesh moves jawOpen and holds browLowererL at 0.5.
fixture::GltfBuilder Clip();

// The decompressed content when `file` is exactly one gzip member, else nothing.
std::optional<std::vector<std::byte>> SingleGzipMember(const std::filesystem::path& file);

}  // namespace entry_test
