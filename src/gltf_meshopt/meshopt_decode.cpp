/*
 * Replaces compressed buffer views with decoded ones, in two passes over the declarations. The
 * first counts the views that animations read, so room for their buffers is charged and reserved
 * once. The second takes each such view through the layout, size and range checks, then the codec,
 * then the filter, and appends the result as a new buffer. The first error ends the work, with
 * earlier views already pointing at their decoded buffers.
 */
#include "gltf_meshopt/meshopt_decode.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace Gltf::meshopt {
namespace {

// Bytes per element: the largest vertex stride the codec decodes.
constexpr std::size_t kMostAttributeBytes = 256;

// The codec and its filters accept these element sizes only; anything else would trip their own
// checks, so it is refused before they are called.
bool DeclaresValidLayout(const MeshoptCompression& compression) {
    const std::size_t stride = compression.byteStride;
    switch (compression.mode) {
        case MeshoptMode::Attributes:
            // Strides of 4, 12 and 256 pass; 6 and 260 do not. Refusing 0 also matters to
            // DecodeView, which divides by the stride.
            if (stride == 0 || stride % 4 != 0 || stride > kMostAttributeBytes) {
                return false;
            }
            break;
        case MeshoptMode::Triangles:
            // The count is of indices, not triangles: 6 makes two triangles, 7 is refused.
            if (compression.count % 3 != 0) {
                return false;
            }
            // Triangles also obey the index rules below: 2 or 4 bytes per index and no filter.
            [[fallthrough]];
        case MeshoptMode::Indices:
            if (stride != 2 && stride != 4) {
                return false;
            }
            return compression.filter == MeshoptFilter::None;
    }
    // Index modes have returned by now. Exponential needs no test of its own, as the stride is
    // already a multiple of 4.
    switch (compression.filter) {
        case MeshoptFilter::None:
        case MeshoptFilter::Exponential: return true;
        case MeshoptFilter::Octahedral: return stride == 4 || stride == 8;
        case MeshoptFilter::Quaternion: return stride == 8;
    }
    // Reached only by a filter value outside the enumerators.
    return false;
}

// Marks every view an animation sampler's accessor reads; indices out of range mark nothing (the
// readers refuse them later).
std::vector<bool> ViewsAnimationsRead(const Asset& asset) {
    // One flag per view, so a view shared by several samplers or accessors is still marked once.
    std::vector<bool> read(asset.bufferViews.size(), false);
    const auto mark = [&](std::optional<std::size_t> view) {
        if (view && *view < read.size()) {
            read[*view] = true;
        }
    };
    for (const Animation& animation : asset.animations) {
        for (const AnimationSampler& sampler : animation.samplers) {
            for (const std::size_t index : {sampler.inputAccessor, sampler.outputAccessor}) {
                if (index >= asset.accessors.size()) {
                    continue;
                }
                const Accessor& accessor = asset.accessors[index];
                mark(accessor.bufferViewIndex);
                // Sparse indices and values lie in views of their own, which may be compressed
                // even when the base view is not.
                if (accessor.sparse) {
                    mark(accessor.sparse->indicesBufferView);
                    mark(accessor.sparse->valuesBufferView);
                }
            }
        }
    }
    return read;
}

// Passes on the codec's result, 0 for success. `decoded` must already hold count × byteStride
// bytes, since the codec writes straight into it. A mode outside the enumerators gives -1, which
// the caller treats as a failed decode.
int Decode(const MeshoptCompression& compression, const MeshoptCodec& codec, std::span<const std::byte> source,
           std::vector<std::byte>& decoded) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(source.data());
    switch (compression.mode) {
        case MeshoptMode::Attributes:
            return codec.decodeVertexBuffer(decoded.data(), compression.count, compression.byteStride, bytes,
                                            source.size());
        case MeshoptMode::Triangles:
            return codec.decodeIndexBuffer(decoded.data(), compression.count, compression.byteStride, bytes,
                                           source.size());
        case MeshoptMode::Indices:
            return codec.decodeIndexSequence(decoded.data(), compression.count, compression.byteStride, bytes,
                                             source.size());
    }
    return -1;
}

// Filters rewrite the decoded elements in place, so count and stride stay as they were and the
// buffer keeps its size.
void ApplyFilter(const MeshoptCompression& compression, const MeshoptCodec& codec, std::vector<std::byte>& decoded) {
    switch (compression.filter) {
        case MeshoptFilter::None: return;
        case MeshoptFilter::Octahedral:
            codec.decodeFilterOct(decoded.data(), compression.count, compression.byteStride);
            return;
        case MeshoptFilter::Quaternion:
            codec.decodeFilterQuat(decoded.data(), compression.count, compression.byteStride);
            return;
        case MeshoptFilter::Exponential:
            codec.decodeFilterExp(decoded.data(), compression.count, compression.byteStride);
            return;
    }
}

// The view's decoded bytes, appended as a buffer of their own; the caller has reserved (and charged)
// room for every buffer appended, so appending never reallocates past what was charged. The compressed
// bytes must lie in one of the file's own `fileBuffers`, not in a buffer decoded before.
ParseError DecodeView(const MeshoptCompression& compression, const MeshoptCodec& codec, std::size_t fileBuffers,
                      Budget::ResourceBudget& budget, Asset& asset) {
    if (!DeclaresValidLayout(compression)) {
        return ParseError::InvalidGltf;
    }
    BufferView& view = asset.bufferViews[compression.bufferView];
    // The division comes first so that the product cannot wrap round and match by chance. With 100
    // elements of 8 bytes the view must be exactly 800 bytes long.
    if (compression.count > std::numeric_limits<std::size_t>::max() / compression.byteStride ||
        compression.count * compression.byteStride != view.byteLength) {
        return ParseError::InvalidGltf;
    }
    if (compression.buffer >= fileBuffers) {
        return ParseError::InvalidGltf;
    }
    const std::optional<std::span<const std::byte>> buffer = BufferBytes(asset, compression.buffer);
    // Without source bytes this is no error: the view keeps its own buffer and the slot reserved
    // for it stays unused.
    if (!buffer) {
        return ParseError::None;
    }
    // The offset is tested first, so the subtraction cannot go below zero. In a 100-byte buffer,
    // offset 90 allows a length of 10 but not 11.
    if (compression.byteOffset > buffer->size() || compression.byteLength > buffer->size() - compression.byteOffset) {
        return ParseError::InvalidGltf;
    }
    budget.Charge(view.byteLength);
    std::vector<std::byte> decoded(view.byteLength);
    // An empty view decodes to nothing, whatever its compressed bytes hold.
    if (!decoded.empty()) {
        if (Decode(compression, codec, buffer->subspan(compression.byteOffset, compression.byteLength), decoded) != 0) {
            return ParseError::UndecodableBufferView;
        }
        ApplyFilter(compression, codec, decoded);
    }
    Buffer& target = asset.buffers.emplace_back();
    // The length is read before the move below empties `decoded`.
    target.byteLength = decoded.size();
    target.data = std::move(decoded);
    view.bufferIndex = asset.buffers.size() - 1;
    // The new buffer holds this view alone, so the old offset no longer applies.
    view.byteOffset = 0;
    return ParseError::None;
}

}  // namespace

ParseError DecodeMeshoptViews(std::span<const MeshoptCompression> compressions, const MeshoptCodec& codec,
                              Budget::ResourceBudget& budget, Asset& asset) {
    // The flags are packed eight to a byte, rounded up: 20 views are charged as 20 / 8 + 1 = 3
    // bytes.
    budget.Charge(asset.bufferViews.size() / 8 + 1);
    const std::vector<bool> read = ViewsAnimationsRead(asset);
    std::size_t decoded = 0;
    for (const MeshoptCompression& compression : compressions) {
        // Indexed without a check, here and in DecodeView, so each declaration must name an
        // existing view.
        decoded += read[compression.bufferView] ? 1 : 0;
    }
    budget.ChargeArray(decoded, sizeof(Buffer));
    // Taken before anything is appended, as it marks where the file's own buffers end and the
    // decoded ones begin.
    const std::size_t fileBuffers = asset.buffers.size();
    asset.buffers.reserve(fileBuffers + decoded);
    for (const MeshoptCompression& compression : compressions) {
        if (!read[compression.bufferView]) {
            continue;
        }
        if (const ParseError error = DecodeView(compression, codec, fileBuffers, budget, asset);
            error != ParseError::None) {
            return error;
        }
    }
    // Gives back exactly what was charged for the flags; the number of views has not changed
    // since. The charges for the decoded buffers stay with the asset.
    budget.Release(asset.bufferViews.size() / 8 + 1);
    return ParseError::None;
}

}  // namespace Gltf::meshopt
