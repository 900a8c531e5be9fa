#pragma once
// The accessor readers of one asset, each built on first use and then kept. Building a reader checks
// that every element lies inside the asset's bytes and walks all of its sparse indices, so channels
// that share an accessor pay for those checks once instead of once per channel.

#include <cstddef>
#include <map>
#include <optional>
#include <utility>

#include "gltf/accessor_reader.h"
#include "gltf/document.h"

namespace Serialization {

class AccessorReaderCache {
public:
    // The asset must outlive the cache; the readers view its buffers.
    explicit AccessorReaderCache(const Gltf::Asset& asset) : asset_(asset) {}
    AccessorReaderCache(const AccessorReaderCache&) = delete;
    AccessorReaderCache& operator=(const AccessorReaderCache&) = delete;

    // The reader of `accessor` giving `components` floats per element, or nullptr when the accessor
    // cannot be read (Gltf::AccessorReader::Create refuses it). The pointer stays valid while the
    // cache lives.
    [[nodiscard]] const Gltf::AccessorReader* Reader(std::size_t accessor, std::size_t components);

    // Whether the accessor's elements, read as key times, are all finite, the first at or above 0 and
    // each above the one before (false when it cannot be read). Checked once per accessor: channels
    // sharing one input pay for one pass over its times.
    [[nodiscard]] bool TimesIncrease(std::size_t accessor);

    // How many readers were built: one for each distinct (accessor, components) asked for.
    std::size_t ReadersBuilt() const { return readers_.size(); }

private:
    const Gltf::Asset& asset_;
    // A refused accessor is kept as an empty entry, so it is not checked again either.
    std::map<std::pair<std::size_t, std::size_t>, std::optional<Gltf::AccessorReader>> readers_;
    std::map<std::size_t, bool> timesIncrease_;
};

}  // namespace Serialization
