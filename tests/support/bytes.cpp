/*
 * Byte helpers for building and damaging test input: text to bytes, repetition, patching a 32-bit
 * value in place, and Base64 encoding.
 */
#include "support/bytes.h"

#include <gtest/gtest.h>

namespace fixture {

std::vector<std::byte> AsBytes(std::string_view text) {
    std::vector<std::byte> bytes(text.size());
    // The data pointer of an empty vector may be null, which memcpy must not be given even for
    // zero bytes.
    if (!bytes.empty()) {
        std::memcpy(bytes.data(), text.data(), text.size());
    }
    return bytes;
}

std::vector<std::byte> Repeated(std::span<const std::byte> part, std::size_t times) {
    std::vector<std::byte> whole;
    whole.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        whole.insert(whole.end(), part.begin(), part.end());
    }
    return whole;
}

void SetU32(std::vector<std::byte>& bytes, std::size_t offset, std::uint32_t value) {
    // Comparing the offset first keeps the subtraction from wrapping around. A bad offset fails
    // the test and leaves the bytes unchanged.
    if (offset > bytes.size() || bytes.size() - offset < 4) {
        ADD_FAILURE() << "SetU32 at " << offset << " outside " << bytes.size() << " bytes";
        return;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
        bytes[offset + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFFu);
    }
}

std::string Base64(std::span<const std::byte> bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Rounds up to whole groups, so 4 bytes reserve 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t available = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            group <<= 8;
            if (k < available) {
                group |= std::to_integer<std::uint32_t>(bytes[i + k]);
            }
        }
        for (std::size_t k = 0; k < 4; ++k) {
            // One leftover byte gives two characters and "==", two give three and "=".
            text += k <= available ? kAlphabet[(group >> (18 - 6 * k)) & 0x3Fu] : '=';
        }
    }
    return text;
}

}  // namespace fixture
