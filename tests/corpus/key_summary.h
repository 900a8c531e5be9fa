#pragma once
// A short description of a key list, for comparing what two readings of the same data found.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>

namespace corpus_test {

struct KeySummary {
    std::size_t count = 0;
    float firstTime = 0.0f;
    float lastTime = 0.0f;
    // FNV-1a over the bit patterns, so that any difference in any bit shows.
    std::uint64_t timesHash = 0;
    std::uint64_t valuesHash = 0;

    friend bool operator==(const KeySummary&, const KeySummary&) = default;
};

// `values` holds the values of all keys, `times.size()` elements of equal width.
KeySummary Summarize(std::span<const float> times, std::span<const float> values);

std::ostream& operator<<(std::ostream& out, const KeySummary& summary);

}  // namespace corpus_test
