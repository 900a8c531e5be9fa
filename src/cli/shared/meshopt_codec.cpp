#include "cli/shared/meshopt_codec.h"

#ifdef CLIPWRIGHT_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif

namespace cli {

const gltf::MeshoptCodec* LinkedMeshoptCodec() {
#ifdef CLIPWRIGHT_MESHOPTIMIZER
    static constexpr gltf::MeshoptCodec kCodec{meshopt_decodeVertexBuffer, meshopt_decodeIndexBuffer,
                                               meshopt_decodeIndexSequence, meshopt_decodeFilterOct,
                                               meshopt_decodeFilterQuat,   meshopt_decodeFilterExp};
    return &kCodec;
#else
    return nullptr;
#endif
}

}  // namespace cli
