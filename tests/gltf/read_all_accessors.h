#pragma once
// Reads sample elements of every accessor of a parsed asset at every component count the import
// uses, so that a fault in a reader shows under the sanitizers.

#include <array>
#include <cstddef>

#include "gltf/accessor_reader.h"

namespace gltf_test {

// Returns how many of the asset's accessors were readable. Reads the first, middle and last
// element only: a view-less accessor may declare any count.
inline std::size_t ReadSampleElements(const gltf::Asset& asset) {
    std::size_t readable = 0;
    for (std::size_t accessor = 0; accessor < asset.accessors.size(); ++accessor) {
        for (const std::size_t components : {1u, 3u, 4u}) {
            const auto reader = gltf::AccessorReader::Create(asset, accessor, components);
            if (!reader) {
                continue;
            }
            readable += components == 1 ? 1 : 0;
            std::array<float, 4> out{};
            if (reader->Count() > 0) {
                for (const std::size_t index : {std::size_t{0}, reader->Count() / 2, reader->Count() - 1}) {
                    reader->Read(index, out.data());
                }
            }
        }
    }
    return readable;
}

}  // namespace gltf_test
