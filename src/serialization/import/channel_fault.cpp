/*
 * Tells why an accessor gave no reader, and lets a function that opens channels record its reason
 * and return empty in one statement.
 */
#include "serialization/import/channel_fault.h"

namespace Serialization {

ChannelFault AccessorFault(const Gltf::Asset& asset, std::size_t accessor) {
    if (accessor >= asset.accessors.size()) {
        return ChannelFault::DanglingAccessor;
    }
    // Indexing is in range only because dangling indices returned above.
    return Gltf::IsMatrix(asset.accessors[accessor].type) ? ChannelFault::MatrixAccessor
                                                          : ChannelFault::UnreadableAccessor;
}

std::nullopt_t Skipped(ChannelFault* fault, ChannelFault why) {
    if (fault != nullptr) {
        *fault = why;
    }
    return std::nullopt;
}

}  // namespace Serialization
