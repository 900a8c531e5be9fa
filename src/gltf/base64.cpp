/*
 * Turns base64 characters into bytes through a 256-entry lookup table built at compile time. The
 * decoder strips the padding and checks the length first, then shifts six bits per character into
 * an accumulator. A character outside the alphabet ends it with an empty optional, so partial
 * output is never returned.
 */
#include "gltf/base64.h"

#include <array>
#include <cstdint>

namespace Gltf {
namespace {

constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    table.fill(kInvalid);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kDecodeTable = MakeDecodeTable();

}  // namespace

std::optional<std::vector<std::byte>> DecodeBase64(std::string_view text) {
    // Up to two '=' may end the text, and only when they complete a group of four.
    std::size_t length = text.size();
    std::size_t padding = 0;
    while (length > 0 && padding < 2 && text[length - 1] == '=') {
        --length;
        ++padding;
    }
    if (padding > 0 && text.size() % 4 != 0) {
        return std::nullopt;
    }
    // One leftover character carries only 6 bits, too few for a byte.
    if (length % 4 == 1) {
        return std::nullopt;
    }

    std::vector<std::byte> bytes;
    bytes.reserve(DecodedBase64Capacity(length));
    std::uint32_t group = 0;
    std::size_t bits = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t sextet = kDecodeTable[static_cast<unsigned char>(text[i])];
        if (sextet == kInvalid) {
            return std::nullopt;
        }
        group = (group << 6) | sextet;
        bits += 6;
        // For "TWE=", T (19) and W (22) make 12 bits: the top 8 give 77 and 4 stay. E (4) makes 10
        // bits: the next 8 give 97, and the last 2 are dropped.
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::byte>((group >> bits) & 0xFFu));
        }
    }
    return bytes;
}

}  // namespace Gltf
