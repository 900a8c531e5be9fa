#pragma once
// JSON text may start with a UTF-8 byte-order mark, which is not part of the document.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>

namespace Gltf {

// The text without a leading UTF-8 byte-order mark (unchanged when it has none).
inline std::span<const std::byte> WithoutByteOrderMark(std::span<const std::byte> text) {
    constexpr std::byte kByteOrderMark[] = {std::byte{0xEF}, std::byte{0xBB}, std::byte{0xBF}};
    if (text.size() >= 3 && std::equal(std::begin(kByteOrderMark), std::end(kByteOrderMark), text.begin())) {
        return text.subspan(3);
    }
    return text;
}

}  // namespace Gltf
