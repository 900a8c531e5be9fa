/*
 * Hashes in shrinking steps: 32-byte blocks over four lanes, then 8-byte words, then a partial
 * word, all folded into one value.
 */
#include "serialization/export/byte_hash.h"

#include <array>
#include <cstring>

namespace Serialization {
namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

std::uint64_t Mix(std::uint64_t state, std::uint64_t word) {
    state = (state ^ word) * kMultiplier;
    // Multiplication carries only upwards, so the shift brings high bits back down to the low
    // ones.
    return state ^ (state >> 29);
}

std::uint64_t LoadWord(const std::byte* bytes, std::size_t size) {
    std::uint64_t word = 0;
    // memcpy allows unaligned data; a short tail leaves the remaining bytes zero.
    std::memcpy(&word, bytes, size);
    return word;
}

}  // namespace

std::uint64_t HashBytes(std::span<const std::byte> bytes) {
    // Four independent lanes over 32-byte blocks keep several multiplications in flight.
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    constexpr std::size_t kBlock = 4 * kWord;
    std::array<std::uint64_t, 4> lanes{kMultiplier, kMultiplier + 1, kMultiplier + 2, kMultiplier + 3};
    const std::byte* data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t offset = 0;
    // 45 bytes make one block, one word and a tail of 5.
    for (; offset + kBlock <= size; offset += kBlock) {
        for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
            lanes[lane] = Mix(lanes[lane], LoadWord(data + offset + lane * kWord, kWord));
        }
    }
    // The size goes in because zero padding makes tails of one and two zero bytes load as the same
    // word.
    std::uint64_t hash = Mix(static_cast<std::uint64_t>(size), lanes[0]);
    for (std::size_t lane = 1; lane < lanes.size(); ++lane) {
        hash = Mix(hash, lanes[lane]);
    }
    for (; offset + kWord <= size; offset += kWord) {
        hash = Mix(hash, LoadWord(data + offset, kWord));
    }
    if (offset < size) {
        hash = Mix(hash, LoadWord(data + offset, size - offset));
    }
    return Mix(hash, hash >> 32);
}

}  // namespace Serialization
