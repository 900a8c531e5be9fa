/*
 * Checks that the vectorizable key scanners pick the same farthest interior key, with the same
 * error bits, as a plain scalar loop. Key lists come from fixed formulas or from a seeded
 * generator, and a scanner is built over each list with a chosen scan path in force. Every pair of
 * keys in a list then serves as a segment, and its answer is compared with the loop's. The random
 * tests chain the check: the baseline is held to the loop, then AVX2 to the baseline. The
 * generator is advanced by every draw, so its lists depend on the order in which they are
 * requested.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "keyframe/farthest_key.h"
#include "scan_path_guard.h"

namespace {

using Keyframe::FarthestKey;
using Keyframe::Float3;
using Keyframe::Quaternion;
using Keyframe::RotationKey;
using Keyframe::ScanPath;
using Keyframe::TranslationKey;
using scan_path_guard::ScopedScanPath;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The path selection lasts only until this function returns, while callers run Farthest later. The
// tests therefore rely on a scanner keeping the path it was constructed under.
template <typename Scanner, typename Key, typename Distance>
Scanner ScannerOn(ScanPath path, const std::vector<Key>& keys, const Distance& distance) {
    const ScopedScanPath selected(path);
    return Scanner(keys, distance);
}

// The same decision, to the bit of the error.
::testing::AssertionResult Same(const FarthestKey& actual, const FarthestKey& expected) {
    // Comparing bits rather than floats tells -0 from +0 and lets a NaN equal an identical NaN,
    // which == would get wrong in both cases.
    if (actual.index == expected.index &&
        std::bit_cast<std::uint32_t>(actual.error) == std::bit_cast<std::uint32_t>(expected.error)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "key " << actual.index << " with error " << actual.error << " (bits "
                                         << std::bit_cast<std::uint32_t>(actual.error) << ") instead of key "
                                         << expected.index << " with error " << expected.error << " (bits "
                                         << std::bit_cast<std::uint32_t>(expected.error) << ")";
}

// The scan the scanners must reproduce bit for bit: every interior key in order, the first largest
// error winning, a NaN error never.
template <typename Key, typename Distance>
FarthestKey KeyByKey(const std::vector<Key>& keys, std::size_t left, std::size_t right, const Distance& distance) {
    // Neighbouring keys have no interior, so the loop does not run and the answer is the left
    // index with an error of minus infinity. Scanners must return exactly that pair too.
    FarthestKey farthest{left, -std::numeric_limits<float>::infinity()};
    for (std::size_t i = left + 1; i < right; ++i) {
        // Times need not differ: if both ends share a time, an interior key at that time gives
        // 0/0, a NaN alpha, rather than a special case.
        const float alpha = (keys[i].time - keys[left].time) / (keys[right].time - keys[left].time);
        const float error = distance.Error(distance.Interpolate(keys[left].value, keys[right].value, alpha), keys[i].value);
        // The strict comparison does two jobs. An equal later error does not replace the earlier
        // key, and a NaN error compares false and is passed over. With >= the last of several tied
        // keys would win.
        if (error > farthest.error) {
            farthest = {i, error};
        }
    }
    return farthest;
}

// Every segment of the list on every path this CPU runs, so that every block length and every
// position of a segment's end relative to the padding is met.
template <typename Scanner, typename Key, typename Distance>
void ExpectEveryScanMatches(const std::string& label, const std::vector<Key>& keys, const Distance& distance) {
    for (const ScanPath path : scan_path_guard::AvailableScanPaths()) {
        const Scanner scanner = ScannerOn<Scanner>(path, keys, distance);
        for (std::size_t left = 0; left < keys.size(); ++left) {
            // Starting at left + 1 includes segments without interior keys. A list of 23 keys
            // gives 23 * 22 / 2 = 253 segments on each path.
            for (std::size_t right = left + 1; right < keys.size(); ++right) {
                // A failed ASSERT leaves only this helper, so the first mismatch ends the checks
                // for this list while the calling test goes on to its next one.
                ASSERT_TRUE(Same(scanner.Farthest(left, right), KeyByKey(keys, left, right, distance)))
                    << label << " on " << scan_path_guard::Name(path) << " [" << left << ", " << right << "]";
            }
        }
    }
}

// Key times are uneven but still increase, because the sine term changes by less than 0.01 between
// keys against a step of 0.1. The axes sample the function at k, k + 3 and k + 7, so they do not
// simply move together.
std::vector<TranslationKey> Translations(std::size_t count, float (*value)(std::size_t)) {
    std::vector<TranslationKey> keys;
    for (std::size_t k = 0; k < count; ++k) {
        keys.push_back({0.1f * static_cast<float>(k) + 0.01f * std::sin(static_cast<float>(k)),
                        {value(k), 0.5f * value(k + 3), -value(k + 7)}});
    }
    return keys;
}

// Builds turns by angle(k) about the fixed axis (0.6, 0, 0.8), which has length 1 since 0.36 +
// 0.64 = 1. The quaternion takes the half angle.
std::vector<RotationKey> Rotations(std::size_t count, float (*angle)(std::size_t), bool unitLength) {
    std::vector<RotationKey> keys;
    for (std::size_t k = 0; k < count; ++k) {
        const float half = 0.5f * angle(k);
        Quaternion q{0.6f * std::sin(half), 0.0f, 0.8f * std::sin(half), std::cos(half)};
        // Scaling x and w in opposite directions changes the direction slightly as well as the
        // length, so the keys are not mere multiples of unit quaternions.
        if (!unitLength) {
            q = {q.x * 1.001f, q.y, q.z, q.w * 0.999f};
        }
        keys.push_back({static_cast<float>(k) / 30.0f, q});
    }
    return keys;
}

TEST(FarthestKey, TranslationScansMatchAKeyByKeyScan) {
    const Keyframe::VectorKeyDistance distance;
    ExpectEveryScanMatches<Keyframe::VectorKeyScanner>(
        "smooth", Translations(23, [](std::size_t k) { return std::sin(0.3f * static_cast<float>(k)); }), distance);
    // All errors 0: the first interior key wins.
    ExpectEveryScanMatches<Keyframe::VectorKeyScanner>("constant", Translations(11, [](std::size_t) { return 0.25f; }),
                                                       distance);
    // The pattern repeats every four keys. In the segment from 0 to 8 both ends are zero and keys
    // 3 and 7 hold the same value, so their errors tie and the earlier one must be preferred.
    ExpectEveryScanMatches<Keyframe::VectorKeyScanner>(
        "equal spikes", Translations(17, [](std::size_t k) { return k % 4 == 2 ? 1.0f : 0.0f; }), distance);
    std::vector<TranslationKey> holed = Translations(13, [](std::size_t k) { return static_cast<float>(k % 5); });
    // One key has a NaN in a single component and another in all three. As an interior key each
    // affects its own error; as a segment end it enters the interpolation for every key inside.
    holed[3].value.y = kNaN;
    holed[8].value = {kNaN, kNaN, kNaN};
    ExpectEveryScanMatches<Keyframe::VectorKeyScanner>("NaN keys", holed, distance);
}

TEST(FarthestKey, RotationScansMatchAKeyByKeyScan) {
    for (const float radius : {1.0f, 0.1f}) {
        const Keyframe::RotationKeyDistance distance{radius};
        const std::string at = " at radius " + std::to_string(radius);
        // The lambda captures nothing, which lets it convert to the plain function pointer
        // Rotations takes.
        const auto wave = [](std::size_t k) { return 1.2f * std::sin(0.4f * static_cast<float>(k)); };
        ExpectEveryScanMatches<Keyframe::RotationKeyScanner>("unit" + at, Rotations(23, wave, true), distance);
        ExpectEveryScanMatches<Keyframe::RotationKeyScanner>("not unit" + at, Rotations(19, wave, false), distance);
        // Keys past a half turn put segment ends on opposite sides, so the right end is negated.
        ExpectEveryScanMatches<Keyframe::RotationKeyScanner>(
            "wide arc" + at, Rotations(15, [](std::size_t k) { return 0.9f * static_cast<float>(k); }, true), distance);
        std::vector<RotationKey> holed = Rotations(13, wave, true);
        holed[4].value.w = kNaN;
        // A zero quaternion has no length to normalize by, so this key covers degenerate input
        // both inside a segment and at its ends.
        holed[9].value = {0.0f, 0.0f, 0.0f, 0.0f};
        ExpectEveryScanMatches<Keyframe::RotationKeyScanner>("NaN and zero keys" + at, holed, distance);
    }
}

// Random key lists with values of every kind a scan may meet, in a mix the style sets. Drawn from the
// generator's raw output, so every standard library gives the same lists.
enum class Style {
    kOrdinary,  // values in [-1, 1] (rotations of unit length or not), times at random steps
    kTies,      // values from {0, 0.5, -0.5} at whole-second times: many exactly equal errors
    kSpecial,   // one value in four NaN, ±infinity, ±0, denormal, tiny or huge; now and then a repeated time
    kExtreme,   // every value scaled to denormal, tiny or huge: errors that underflow, overflow or lose precision
};

// The random tests walk this array with one generator, so reordering it or inserting a style
// changes the lists drawn for the styles that follow.
constexpr Style kStyles[] = {Style::kOrdinary, Style::kTies, Style::kSpecial, Style::kExtreme};

const char* Name(Style style) {
    switch (style) {
        case Style::kOrdinary:
            return "ordinary";
        case Style::kTies:
            return "ties";
        case Style::kSpecial:
            return "special";
        case Style::kExtreme:
            return "extreme";
    }
    return "";
}

class RandomKeys {
public:
    explicit RandomKeys(std::uint32_t seed) : random_(seed) {}

    std::vector<TranslationKey> Translations(Style style, std::size_t count) {
        std::vector<TranslationKey> keys;
        float time = 0.0f;
        for (std::size_t k = 0; k < count; ++k) {
            // Draws happen in a fixed order: time, x, y, then z inside the braces. Changing that
            // order changes every list after it for the same seed.
            time = NextTime(style, time);
            const float x = Value(style);
            const float y = Value(style);
            keys.push_back({time, {x, y, Value(style)}});
        }
        return keys;
    }

    std::vector<RotationKey> Rotations(Style style, std::size_t count, bool unitLength) {
        std::vector<RotationKey> keys;
        float time = 0.0f;
        for (std::size_t k = 0; k < count; ++k) {
            time = NextTime(style, time);
            Quaternion q;
            q.x = Value(style);
            q.y = Value(style);
            q.z = Value(style);
            q.w = Value(style);
            if (unitLength) {
                // Normalizing is deliberately unguarded, so a unit list can hold odd values. Four
                // zeros from the tie pool give 0/0 and NaN components, while components near 3e38
                // have squares that overflow, so the length is infinite and finite components
                // become 0.
                const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
                q = {q.x / length, q.y / length, q.z / length, q.w / length};
            }
            keys.push_back({time, q});
        }
        return keys;
    }

private:
    std::uint32_t Bits() { return static_cast<std::uint32_t>(random_()); }
    // Dropping 8 bits leaves 24, which a float holds exactly, so the largest result is
    // 16777215/16777216. Converting all 32 bits could round up and yield 1.
    float Unit() { return static_cast<float>(Bits() >> 8) / 16777216.0f; }  // [0, 1)
    // Maps [0, 1) to [-1, 1): 0.75 becomes 0.5, and 1 itself is not reached.
    float Signed() { return 2.0f * Unit() - 1.0f; }
    // n must not be 0. The values used here, 4 and 16, divide the 32-bit range evenly, so the odds
    // are exact.
    bool OneIn(std::uint32_t n) { return Bits() % n == 0; }

    float NextTime(Style style, float previous) {
        // Whole seconds make many interpolation factors exact, such as 1/4 across a four-second
        // segment, which keeps equal errors equal to the bit.
        if (style == Style::kTies) {
            return previous + 1.0f;
        }
        // The style test comes first, so other styles spend no draw here. A repeated time can make
        // a segment of zero duration, whose interpolation factor is not a number.
        if (style == Style::kSpecial && OneIn(16)) {
            return previous;
        }
        // The added 0.001 keeps the step above zero even when Unit returns 0.
        return previous + 0.001f + Unit();
    }

    float Value(Style style) {
        switch (style) {
            case Style::kOrdinary:
                return Signed();
            case Style::kTies: {
                constexpr float kPool[] = {0.0f, 0.5f, -0.5f};
                return kPool[Bits() % 3];
            }
            case Style::kSpecial:
                return OneIn(4) ? Special() : Signed();
            case Style::kExtreme: {
                // The first scale is itself denormal. Squares of values near 1e-30 underflow to 0,
                // squares near 1e19 are finite but a sum of four can overflow, and at 3e38 even
                // the difference of two opposite values can.
                constexpr float kScales[] = {1.0e-42f, 1.0e-30f, 1.0e19f, 3.0e38f};
                return Signed() * kScales[Bits() % 4];
            }
        }
        return 0.0f;
    }

    float Special() {
        // The sign is drawn before the kind and also for kinds that ignore it, so it always costs
        // one draw.
        const std::uint32_t sign = (Bits() & 1u) << 31;
        switch (Bits() % 8) {
            case 0:
                return kNaN;
            case 1:
                return std::bit_cast<float>(sign | 0x7fc00001u);  // a NaN of either sign, with a payload
            case 2:
                return sign != 0 ? -kInfinity : kInfinity;
            case 3:
                return std::bit_cast<float>(sign);  // ±0
            case 4:
                // The fraction bits run from 1 to 0x7fffff: never 0, which would be a zero, and
                // never large enough to carry into the exponent.
                return std::bit_cast<float>(sign | (1u + Bits() % 0x7fffffu));  // denormal
            case 5:
                return Signed() * std::numeric_limits<float>::min();
            case 6:
                return Signed() * std::numeric_limits<float>::max();
            default:
                // Values this small are normal floats, but their squares, at most about 1e-40,
                // fall in the denormal range or vanish.
                return Signed() * 1.0e-20f;
        }
    }

    std::mt19937 random_;
};

// Every segment of the list: the AVX2 path must make the baseline's decision, and the baseline the
// key-by-key scan's.
template <typename Scanner, typename Key, typename Distance>
void ExpectPathsAgree(const std::string& label, const std::vector<Key>& keys, const Distance& distance) {
    const Scanner baseline = ScannerOn<Scanner>(ScanPath::kBaseline, keys, distance);
    const Scanner avx2 = ScannerOn<Scanner>(ScanPath::kAvx2, keys, distance);
    for (std::size_t left = 0; left < keys.size(); ++left) {
        for (std::size_t right = left + 1; right < keys.size(); ++right) {
            const FarthestKey expected = baseline.Farthest(left, right);
            // Checking the baseline first shows which side is wrong: a failure here concerns the
            // baseline, and one in the next assertion means AVX2 departs from an answer already
            // confirmed.
            ASSERT_TRUE(Same(expected, KeyByKey(keys, left, right, distance)))
                << label << " on the baseline [" << left << ", " << right << "]";
            ASSERT_TRUE(Same(avx2.Farthest(left, right), expected))
                << label << " on AVX2 [" << left << ", " << right << "]";
        }
    }
}

// Lists of every length from 2 to 40, so that a segment's end meets every position within a block of
// either width and the padding after the last key.
constexpr std::size_t kLongestList = 40;
// The rotation test gives each of the three list numbers its own role, so a smaller count drops a
// case there. With 4 styles and 39 lengths, each random test covers 468 lists.
constexpr int kListsPerLength = 3;

TEST(FarthestKey, Avx2TranslationScansMatchTheBaselineOnRandomLists) {
    // Skipping must come before any scanner is built for the AVX2 path, since the CPU could not
    // execute its instructions.
    if (!scan_path_guard::Avx2Available()) {
        GTEST_SKIP() << "this CPU does not run AVX2";
    }
    RandomKeys random(0x5eed0001u);
    for (const Style style : kStyles) {
        for (std::size_t count = 2; count <= kLongestList; ++count) {
            for (int list = 0; list < kListsPerLength; ++list) {
                const std::string label = std::string(Name(style)) + " list " + std::to_string(list) + " of " +
                                          std::to_string(count) + " keys";
                // The temporary list lives until the whole call has finished, so it outlasts both
                // scanners built over it.
                ExpectPathsAgree<Keyframe::VectorKeyScanner>(label, random.Translations(style, count),
                                                             Keyframe::VectorKeyDistance{});
            }
        }
    }
}

TEST(FarthestKey, Avx2RotationScansMatchTheBaselineOnRandomLists) {
    if (!scan_path_guard::Avx2Available()) {
        GTEST_SKIP() << "this CPU does not run AVX2";
    }
    // A failing list cannot be recreated from its label alone: the lists before it must be drawn
    // from this seed first, in the same order.
    RandomKeys random(0x5eed0002u);
    for (const Style style : kStyles) {
        for (std::size_t count = 2; count <= kLongestList; ++count) {
            for (int list = 0; list < kListsPerLength; ++list) {
                // List 0 is unit length at radius 1, list 1 is left unnormalized at radius 1, and
                // list 2 is unit length at radius 0.1.
                const bool unitLength = list != 1;
                const Keyframe::RotationKeyDistance distance{list == 2 ? 0.1f : 1.0f};
                const std::string label = std::string(Name(style)) + (unitLength ? " unit" : "") + " list " +
                                          std::to_string(list) + " of " + std::to_string(count) + " keys";
                ExpectPathsAgree<Keyframe::RotationKeyScanner>(label, random.Rotations(style, count, unitLength),
                                                               distance);
            }
        }
    }
}

}  // namespace
