#include "serialization/import/accessor_reader_cache.h"

namespace Serialization {

const gltf::AccessorReader* AccessorReaderCache::Reader(std::size_t accessor, std::size_t components) {
    const std::pair<std::size_t, std::size_t> key{accessor, components};
    auto entry = readers_.find(key);
    if (entry == readers_.end()) {
        entry = readers_.emplace(key, gltf::AccessorReader::Create(asset_, accessor, components)).first;
    }
    return entry->second ? &*entry->second : nullptr;
}

}  // namespace Serialization
