/*
 * Cuts a GLB byte buffer into its header and chunks and hands the first chunk's text to rapidjson.
 * Split does the bounds checks and ParseJsonChunk builds on its result. Header fields are returned
 * as read, so callers compare the magic, version and total length themselves.
 */
#include "written_glb.h"

#include <utility>

namespace writer_test {

std::uint32_t ReadU32(std::span<const std::byte> bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The lowest byte comes first: bytes 01 02 00 00 give 1 + (2 << 8) = 513.
        value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return value;
}

std::optional<SplitGlb> Split(std::span<const std::byte> bytes) {
    if (bytes.size() < 12) {
        return std::nullopt;
    }
    SplitGlb glb;
    glb.magic = ReadU32(bytes, 0);
    glb.version = ReadU32(bytes, 4);
    glb.totalLength = ReadU32(bytes, 8);
    std::size_t offset = 12;
    while (offset < bytes.size()) {
        // One to seven left-over bytes cannot hold a chunk header.
        if (bytes.size() - offset < 8) {
            return std::nullopt;
        }
        const std::size_t length = ReadU32(bytes, offset);
        GlbChunk chunk;
        chunk.type = ReadU32(bytes, offset + 4);
        offset += 8;
        // Comparing with the bytes left, rather than adding length to offset, keeps a huge length
        // from wrapping.
        if (bytes.size() - offset < length) {
            return std::nullopt;
        }
        chunk.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                          bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
        glb.chunks.push_back(std::move(chunk));
        offset += length;
    }
    return glb;
}

std::string ChunkText(const GlbChunk& chunk) {
    return std::string(reinterpret_cast<const char*>(chunk.data.data()), chunk.data.size());
}

rapidjson::Document ParseJsonChunk(std::span<const std::byte> glb) {
    rapidjson::Document document;
    const std::optional<SplitGlb> split = Split(glb);
    if (split && !split->chunks.empty()) {
        const std::string text = ChunkText(split->chunks.front());
        // Iterative, so the deeply nested extras of the tests cannot exhaust the stack.
        document.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    }
    return document;
}

}  // namespace writer_test
