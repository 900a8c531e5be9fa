/*
 * Generates the files for a clip shape on first request and answers later requests from a cache
 * held for the life of the process. Prepared inputs and scratch files share one directory.
 * Removing it leaves the cache entries in place, so RemovePreparedInputs belongs after the last
 * Prepare.
 */
#include "prepared_inputs.h"

#include <unistd.h>

#include <fstream>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "compressed_file/gzip_file_writer.h"

namespace bench {
namespace {

// Created on the first call. The process id in the name keeps simultaneous runs out of each
// other's files.
const std::filesystem::path& Directory() {
    static const std::filesystem::path directory = [] {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("clipwright-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return directory;
}

void WriteFile(const std::filesystem::path& path, std::span<const std::byte> bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

using ShapeKey = std::tuple<std::size_t, std::size_t, std::size_t>;

}  // namespace

// The reference stays valid while other shapes are added, because std::map does not move its
// elements. The entry is stored last, so a throw midway leaves none and the next call writes the
// files again.
const PreparedInputs& Prepare(const ClipShape& shape) {
    static std::map<ShapeKey, PreparedInputs> prepared;
    const ShapeKey key{shape.joints, shape.keys, shape.morphTargets};
    if (const auto found = prepared.find(key); found != prepared.end()) {
        return found->second;
    }

    PreparedInputs inputs;
    inputs.shape = shape;
    const std::string label = shape.Label();
    inputs.skeletonPath = Directory() / (label + "_skeleton.glb");
    inputs.plainClipPath = Directory() / (label + "_clip.glb");
    inputs.gzipClipPath = Directory() / (label + "_clip.glb.gz");

    WriteFile(inputs.skeletonPath, MakeSkeletonGlb(shape));
    {
        // Both buffers die with this block, before any caller takes a heap reference.
        const std::vector<std::byte> clip = MakeClipGlb(shape);
        if (clip.empty()) {
            throw std::runtime_error("the synthetic clip could not be written");
        }
        inputs.clipBytes = clip.size();
        WriteFile(inputs.plainClipPath, clip);
        const std::vector<std::byte> compressed = CompressedFile::GzipCompress(clip);
        inputs.gzipClipBytes = compressed.size();
        WriteFile(inputs.gzipClipPath, compressed);
    }
    return prepared.emplace(key, std::move(inputs)).first->second;
}

std::filesystem::path ScratchPath(const std::string& fileName) { return Directory() / fileName; }

// Errors are dropped, so a failed removal does not change how the program ends.
void RemovePreparedInputs() {
    std::error_code ignored;
    std::filesystem::remove_all(Directory(), ignored);
}

}  // namespace bench
