#include "gltf/glb_writer.h"

#include <new>
#include <span>
#include <string_view>

#include "gltf/glb_container.h"
#include "gltf/json_write_allocator.h"
#include "gltf/json_write_document.h"

namespace gltf {
namespace {

WriteResult Failure(WriteError error) { return WriteResult{error, {}}; }

WriteResult WriteGlbOrThrowOnAllocation(const Asset& asset, const std::string& generator,
                                        const ExtrasWriteCallback& extras) {
    if (asset.buffers.size() > 1) {
        return Failure(WriteError::TooManyBuffers);
    }
    // Buffer 0, when there is one, becomes the binary chunk, even when it is empty.
    std::optional<std::span<const std::byte>> binary;
    if (!asset.buffers.empty()) {
        binary = BufferBytes(asset, 0);
        if (!binary) {
            return Failure(WriteError::BufferWithoutBytes);
        }
    }
    const std::optional<std::size_t> binaryLength =
        binary ? std::optional<std::size_t>(binary->size()) : std::nullopt;

    JsonTextBuffer json;
    const WriteError jsonError = WriteDocumentJson(asset, generator, binaryLength, extras, json);
    if (jsonError != WriteError::None) {
        return Failure(jsonError);
    }
    const std::optional<std::uint32_t> totalLength = GlbTotalLength(json.GetSize(), binaryLength);
    if (!totalLength) {
        return Failure(WriteError::TooLarge);
    }
    return WriteResult{WriteError::None,
                       AssembleGlb(std::string_view(json.GetString(), json.GetSize()), binary, *totalLength)};
}

}  // namespace

WriteResult WriteGlb(const Asset& asset, const std::string& generator, const ExtrasWriteCallback& extras) {
    try {
        return WriteGlbOrThrowOnAllocation(asset, generator, extras);
    } catch (const std::bad_alloc&) {
        return Failure(WriteError::OutOfMemory);
    }
}

}  // namespace gltf
