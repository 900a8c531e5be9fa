#pragma once
// Decodes standard base64 text (RFC 4648 alphabet), as found in glTF data URIs.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace Gltf {

// At least the bytes `textLength` characters of base64 decode into: three for each group of four, and
// at most two for a last, shorter group.
inline std::size_t DecodedBase64Capacity(std::size_t textLength) { return textLength / 4 * 3 + 2; }

// Padding with '=' is optional; anything else outside the alphabet, a length that leaves a single
// trailing character, or characters after the padding make the text invalid (an empty optional).
[[nodiscard]] std::optional<std::vector<std::byte>> DecodeBase64(std::string_view text);

}  // namespace Gltf
