#pragma once
// Reads back what the GLB writer produced, independently of the glTF parser: the container is split
// by hand and the JSON chunk parsed with rapidjson, so the writer's tests check its bytes directly.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace writer_test {

std::uint32_t ReadU32(std::span<const std::byte> bytes, std::size_t offset);

struct GlbChunk {
    std::uint32_t type = 0;
    std::vector<std::byte> data;  // as stored, padding included
};

struct SplitGlb {
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    std::uint32_t totalLength = 0;
    std::vector<GlbChunk> chunks;
};

// Nothing when the chunk lengths do not add up to exactly the given bytes.
std::optional<SplitGlb> Split(std::span<const std::byte> bytes);

std::string ChunkText(const GlbChunk& chunk);

// The JSON chunk (the first chunk) parsed; a document holding a parse error when it is not one JSON
// value, or null when the bytes are not a container at all.
rapidjson::Document ParseJsonChunk(std::span<const std::byte> glb);

}  // namespace writer_test
