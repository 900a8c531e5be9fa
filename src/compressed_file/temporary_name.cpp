/*
 * Builds names for temporary files in the target's own directory, from 16 hex digits mixed out of
 * the steady clock and a process-wide counter.
 */
#include "compressed_file/temporary_name.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace CompressedFile {
namespace {

// splitmix64's finaliser: spreads the clock and the counter over all 64 bits.
std::uint64_t Mix(std::uint64_t value) {
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

std::string Hex(std::uint64_t value) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    // Filled from the last digit backwards, so 0x2F gives fourteen zeros and then 2f.
    for (auto digit = text.rbegin(); digit != text.rend(); ++digit) {
        *digit = kDigits[value & 0xF];
        value >>= 4;
    }
    return text;
}

}  // namespace

std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target) {
    static std::atomic<std::uint64_t> counter{0};
    const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The counter keeps names apart when two calls read the same clock tick. Relaxed order is
    // enough, as only the count itself matters.
    const std::uint64_t nonce = Mix(ticks ^ Mix(counter.fetch_add(1, std::memory_order_relaxed)));
    return target.parent_path() / (".clipwright-" + Hex(nonce) + ".tmp");
}

}  // namespace CompressedFile
