/*
 * Provides the abort-based check and the accessor sweep used by the fuzz targets. The sweep tries
 * each accessor at four component counts, takes one full range read as the reference and compares
 * element reads and a partial range against it.
 */
#include "fuzz_checks.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "gltf/accessor_reader.h"

namespace fuzz {

void Require(bool condition) {
    // Unlike assert, this check stays active when NDEBUG is defined.
    if (!condition) {
        std::abort();
    }
}

std::vector<std::byte> ToBytes(const std::uint8_t* data, std::size_t size) {
    const auto* begin = reinterpret_cast<const std::byte*>(data);
    return {begin, begin + size};
}

void ReadEveryAccessor(const Gltf::Asset& asset) {
    for (std::size_t accessor = 0; accessor < asset.accessors.size(); ++accessor) {
        for (const std::size_t components : {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{16}}) {
            const std::optional<Gltf::AccessorReader> reader = Gltf::AccessorReader::Create(asset, accessor, components);
            if (!reader) {
                continue;
            }
            // A range read gives, bit for bit, what element reads give.
            const std::size_t count = reader->Count();
            std::vector<float> range(count * components);
            reader->ReadRange(0, count, range.data());
            std::array<float, 16> element{};
            for (std::size_t i = 0; i < count; ++i) {
                reader->Read(i, element.data());
                // Comparing bytes lets equal NaNs match and tells -0 from 0, which a float
                // comparison would not.
                Require(std::memcmp(element.data(), range.data() + i * components, components * sizeof(float)) == 0);
            }
            // Also starts a range away from element 0: with 7 elements it reads elements 2 and 3.
            if (count >= 3) {
                std::vector<float> middle(count / 3 * components);
                reader->ReadRange(count / 3, count / 3, middle.data());
                Require(std::memcmp(middle.data(), range.data() + count / 3 * components, middle.size() * sizeof(float)) == 0);
            }
            // Filled with ones first, so values left untouched cannot pass as zeros.
            element.fill(1.0f);
            reader->Read(reader->Count(), element.data());
            Require(std::all_of(element.begin(), element.begin() + components, [](float value) { return value == 0.0f; }));
        }
    }
}

}  // namespace fuzz
