/*
 * Generates a skeleton GLB and a clip GLB per named shape and stops at the first one that fails.
 */
#include "clip_files.h"

#include <cstdio>
#include <fstream>
#include <span>
#include <system_error>

namespace bench {
namespace {

bool WriteFile(const std::filesystem::path& path, std::span<const std::byte> bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Closing comes before the test because buffered bytes may reach the disk only then. An empty
    // buffer counts as a failure too.
    if (!file || bytes.empty()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool WriteClipFiles(const std::filesystem::path& directory, const std::vector<NamedShape>& shapes) {
    // The code is not inspected: without the directory, the first WriteFile fails and names its
    // path.
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    for (const NamedShape& named : shapes) {
        if (!WriteFile(directory / (named.name + "_skeleton.glb"), MakeSkeletonGlb(named.shape)) ||
            !WriteFile(directory / (named.name + "_clip.glb"), MakeClipGlb(named.shape))) {
            return false;
        }
    }
    return true;
}

}  // namespace bench
