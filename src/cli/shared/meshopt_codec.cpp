/*
 * Offers the meshoptimizer functions as one glTF view decoder, or null in a build without them.
 */
#include "cli/shared/meshopt_codec.h"

#ifdef CLIPWRIGHT_MESHOPTIMIZER
#include <meshoptimizer.h>

#include "gltf_meshopt/meshopt_view_decoder.h"
#endif

namespace Cli {

const Gltf::BufferViewDecoder* LinkedMeshoptDecoder() {
#ifdef CLIPWRIGHT_MESHOPTIMIZER
    static constexpr Gltf::meshopt::MeshoptCodec kCodec{meshopt_decodeVertexBuffer, meshopt_decodeIndexBuffer,
                                                        meshopt_decodeIndexSequence, meshopt_decodeFilterOct,
                                                        meshopt_decodeFilterQuat,   meshopt_decodeFilterExp};
    // Static, so the decoder is built once, on the first call, and the returned pointer stays
    // valid afterwards.
    static const Gltf::BufferViewDecoder kDecoder = Gltf::meshopt::ViewDecoder(kCodec);
    return &kDecoder;
#else
    return nullptr;
#endif
}

}  // namespace Cli
