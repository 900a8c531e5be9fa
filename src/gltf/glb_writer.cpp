/*
 * Turns an asset into GLB bytes in two stages: PrepareGlb does the checks, writes the JSON and
 * computes the total length, then one of two assemblers builds the container. One path copies
 * buffer 0 into a new vector; the other takes over that buffer's own vector and builds around its
 * data. The public functions wrap these paths and turn a failed allocation into an error result.
 */
#include "gltf/glb_writer.h"

#include <new>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "gltf/glb_container.h"
#include "gltf/json_write_allocator.h"
#include "gltf/json_write_document.h"

namespace Gltf {
namespace {

WriteResult Failure(WriteError error) { return WriteResult{error, {}}; }

// Everything but the assembly: the binary chunk's data (buffer 0, when there is one), the JSON text
// and the total length.
struct GlbParts {
    // Borrowed from the asset, so it must not be used once buffer 0's vector has been changed or
    // handed over.
    std::optional<std::span<const std::byte>> binary;
    std::uint32_t totalLength = 0;
};

WriteError PrepareGlb(const Asset& asset, const std::string& generator,
                      std::span<const std::string> meshTargetNames, JsonTextBuffer& json, GlbParts& parts) {
    if (asset.buffers.size() > 1) {
        return WriteError::TooManyBuffers;
    }
    // Buffer 0, when there is one, becomes the binary chunk, even when it is empty.
    if (!asset.buffers.empty()) {
        parts.binary = BufferBytes(asset, 0);
        if (!parts.binary) {
            return WriteError::BufferWithoutBytes;
        }
    }
    // Keeps an empty buffer apart from no buffer: length 0 still yields a binary chunk, while an
    // absent length yields none.
    const std::optional<std::size_t> binaryLength =
        parts.binary ? std::optional<std::size_t>(parts.binary->size()) : std::nullopt;

    const WriteError jsonError = WriteDocumentJson(asset, generator, binaryLength, meshTargetNames, json);
    if (jsonError != WriteError::None) {
        return jsonError;
    }
    // The JSON has to be complete here, because its size is part of the total.
    const std::optional<std::uint32_t> totalLength = GlbTotalLength(json.GetSize(), binaryLength);
    if (!totalLength) {
        return WriteError::TooLarge;
    }
    parts.totalLength = *totalLength;
    return WriteError::None;
}

WriteResult WriteGlbOrThrowOnAllocation(const Asset& asset, const std::string& generator,
                                        std::span<const std::string> meshTargetNames) {
    JsonTextBuffer json;
    GlbParts parts;
    if (const WriteError error = PrepareGlb(asset, generator, meshTargetNames, json, parts);
        error != WriteError::None) {
        return Failure(error);
    }
    return WriteResult{WriteError::None, AssembleGlb(std::string_view(json.GetString(), json.GetSize()), parts.binary,
                                                     parts.totalLength)};
}

WriteResult WriteGlbConsumingBufferOrThrowOnAllocation(Asset& asset, const std::string& generator,
                                                       std::span<const std::string> meshTargetNames) {
    auto* const owned = asset.buffers.empty() ? nullptr : std::get_if<std::vector<std::byte>>(&asset.buffers[0].data);
    // Without an owned vector there is no storage to build in, for example when the bytes are a
    // range of the loaded file, so the copying path serves instead.
    if (owned == nullptr) {
        return WriteGlbOrThrowOnAllocation(asset, generator, meshTargetNames);
    }
    JsonTextBuffer json;
    GlbParts parts;
    if (const WriteError error = PrepareGlb(asset, generator, meshTargetNames, json, parts);
        error != WriteError::None) {
        return Failure(error);
    }
    // The vector is taken only after PrepareGlb has succeeded, which leaves the asset untouched by
    // the errors returned above. From here on parts.binary is not read; only the total length is.
    WriteResult result{WriteError::None, std::move(*owned)};
    // The variant keeps its vector alternative, so BufferBytes would now report an empty span for
    // this buffer.
    owned->clear();
    // This can still allocate when the vector's capacity is below the total length. If that
    // throws, the bytes already taken are destroyed with result and the asset's buffer stays
    // empty.
    AssembleGlbAroundBinary(std::string_view(json.GetString(), json.GetSize()), result.bytes, parts.totalLength);
    return result;
}

}  // namespace

WriteResult WriteGlb(const Asset& asset, const std::string& generator, std::span<const std::string> meshTargetNames) {
    try {
        return WriteGlbOrThrowOnAllocation(asset, generator, meshTargetNames);
    } catch (const std::bad_alloc&) {
        // Unwinding has already discarded any partial output, so the caller gets the error with
        // empty bytes.
        return Failure(WriteError::OutOfMemory);
    }
}

WriteResult WriteGlbConsumingBuffer(Asset& asset, const std::string& generator,
                                    std::span<const std::string> meshTargetNames) {
    try {
        return WriteGlbConsumingBufferOrThrowOnAllocation(asset, generator, meshTargetNames);
    } catch (const std::bad_alloc&) {
        return Failure(WriteError::OutOfMemory);
    }
}

}  // namespace Gltf
