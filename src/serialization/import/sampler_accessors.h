#pragma once
// The accessors of an animation sampler as import uses them: which ones can be read as channel data,
// and whether their bytes lie in a buffer file that is never loaded.

#include <cstddef>
#include <string>

#include "gltf/accessor_reader.h"
#include "gltf/document.h"
#include "serialization/import/accessor_reader_cache.h"

namespace Serialization {

// The reader of a sampler's input or output accessor, or nullptr when import cannot use it: the cache
// refuses it, or its elements are matrices. glTF never keys a channel with matrices, and it pads their
// columns in a way the reader does not apply, so such an accessor would give misread values.
const Gltf::AccessorReader* ChannelReader(const Gltf::Asset& asset, AccessorReaderCache& readers,
                                          std::size_t accessor, std::size_t components);

// The uri of the first external buffer (one named by a uri that is not a data URI, whose bytes are
// never loaded) that holds part of the sampler's input or output accessor: its buffer view, or the
// views of its sparse indices and values. Null when every part lies in loaded bytes, or in no buffer.
const std::string* ExternalBufferOf(const Gltf::Asset& asset, const Gltf::AnimationSampler& sampler);

}  // namespace Serialization
