#include "serialization/import/channel_fault.h"

namespace Serialization {

ChannelFault AccessorFault(const gltf::Asset& asset, std::size_t accessor) {
    if (accessor >= asset.accessors.size()) {
        return ChannelFault::DanglingAccessor;
    }
    switch (asset.accessors[accessor].type) {
        case gltf::AccessorType::Mat2:
        case gltf::AccessorType::Mat3:
        case gltf::AccessorType::Mat4: return ChannelFault::MatrixAccessor;
        default: return ChannelFault::UnreadableAccessor;
    }
}

std::nullopt_t Skipped(ChannelFault* fault, ChannelFault why) {
    if (fault != nullptr) {
        *fault = why;
    }
    return std::nullopt;
}

}  // namespace Serialization
