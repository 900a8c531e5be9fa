#pragma once
// Why import skips a channel, as the functions that open channels tell it.

#include <cstddef>
#include <optional>

#include "gltf/document.h"
#include "serialization/import/left_out.h"

namespace Serialization {

// For an accessor ChannelReader gives no reader for: DanglingAccessor past the accessor list,
// MatrixAccessor for matrices, UnreadableAccessor otherwise (its elements do not lie in the file's bytes).
ChannelFault AccessorFault(const Gltf::Asset& asset, std::size_t accessor);

// The empty result of a function that opens a channel, with `why` stored in `fault` when given.
std::nullopt_t Skipped(ChannelFault* fault, ChannelFault why);

}  // namespace Serialization
