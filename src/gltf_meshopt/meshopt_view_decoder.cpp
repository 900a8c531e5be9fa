/*
 * Splits the work in two: `read` parses and checks the declarations, then hands back a `decoding`
 * closure that owns them and later decodes into the asset.
 */
#include "gltf_meshopt/meshopt_view_decoder.h"

#include <utility>
#include <vector>

#include "gltf_meshopt/meshopt_decode.h"
#include "gltf_meshopt/meshopt_parse.h"

namespace Gltf::meshopt {

BufferViewDecoder ViewDecoder(const MeshoptCodec& codec) {
    BufferViewDecoder decoder;
    decoder.extension = kMeshoptExtensionName;
    decoder.read = [&codec](const JsonValue& root, Budget::ResourceBudget& budget,
                            BufferViewDecoder::Decoding& decoding) {
        std::vector<MeshoptCompression> compressions;
        const ParseError error = ParseMeshoptCompression(root, budget, compressions);
        // With no entries the error is None and `decoding` stays unassigned.
        if (error != ParseError::None || compressions.empty()) {
            return error;
        }
        // The declarations stay charged until their views are decoded.
        decoding = [&codec, compressions = std::move(compressions)](Budget::ResourceBudget& charged, Asset& asset) {
            const ParseError decoded = DecodeMeshoptViews(compressions, codec, charged, asset);
            // Matches the charge made while parsing, since a successful parse leaves exactly one
            // entry per counted view; released whether or not decoding succeeded.
            charged.Release(compressions.size() * sizeof(MeshoptCompression));
            return decoded;
        };
        return ParseError::None;
    };
    return decoder;
}

}  // namespace Gltf::meshopt
