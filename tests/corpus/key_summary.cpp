/*
 * Condenses a key list to its count, its end times and one hash each for times and values, and
 * prints that form so that a failed comparison reads as one line.
 */
#include "key_summary.h"

#include <bit>
#include <iomanip>

namespace corpus_test {
namespace {

std::uint64_t Hash(std::span<const float> values) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const float value : values) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
        // Shifts take the low byte first whatever the machine's byte order.
        for (int shift = 0; shift < 32; shift += 8) {
            hash = (hash ^ ((bits >> shift) & 0xFFu)) * 0x100000001B3ull;
        }
    }
    return hash;
}

}  // namespace

KeySummary Summarize(std::span<const float> times, std::span<const float> values) {
    KeySummary summary;
    summary.count = times.size();
    if (!times.empty()) {
        summary.firstTime = times.front();
        summary.lastTime = times.back();
    }
    summary.timesHash = Hash(times);
    summary.valuesHash = Hash(values);
    return summary;
}

std::ostream& operator<<(std::ostream& out, const KeySummary& summary) {
    // std::hex sticks to a stream, so std::dec puts decimal back for whatever the caller prints
    // next.
    return out << summary.count << " keys from " << summary.firstTime << " s to " << summary.lastTime << " s, times #"
               << std::hex << summary.timesHash << ", values #" << summary.valuesHash << std::dec;
}

}  // namespace corpus_test
