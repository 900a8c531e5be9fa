#include "serialization/import/accessor_reader_cache.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Serialization {
namespace {

// Times per block read: one ReadRange per block, a fixed amount of stack however long the input is.
constexpr std::size_t kBlockTimes = 1024;

bool Increase(const Gltf::AccessorReader& times) {
    std::array<float, kBlockTimes> block;
    float previous = 0.0f;
    for (std::size_t first = 0; first < times.Count(); first += kBlockTimes) {
        const std::size_t count = std::min(kBlockTimes, times.Count() - first);
        times.ReadRange(first, count, block.data());
        for (std::size_t i = 0; i < count; ++i) {
            const float time = block[i];
            // The first time is held to 0 as the others are to the one before them; a NaN fails both.
            const bool follows = first + i == 0 ? time >= 0.0f : time > previous;
            if (!follows || !std::isfinite(time)) {
                return false;
            }
            previous = time;
        }
    }
    return true;
}

}  // namespace

const Gltf::AccessorReader* AccessorReaderCache::Reader(std::size_t accessor, std::size_t components) {
    const std::pair<std::size_t, std::size_t> key{accessor, components};
    auto entry = readers_.find(key);
    if (entry == readers_.end()) {
        entry = readers_.emplace(key, Gltf::AccessorReader::Create(asset_, accessor, components)).first;
    }
    return entry->second ? &*entry->second : nullptr;
}

bool AccessorReaderCache::TimesIncrease(std::size_t accessor) {
    auto entry = timesIncrease_.find(accessor);
    if (entry == timesIncrease_.end()) {
        const Gltf::AccessorReader* times = Reader(accessor, 1);
        entry = timesIncrease_.emplace(accessor, times != nullptr && Increase(*times)).first;
    }
    return entry->second;
}

}  // namespace Serialization
