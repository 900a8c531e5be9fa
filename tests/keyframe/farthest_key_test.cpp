#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "keyframe/farthest_key.h"

namespace {

using keyframe::FarthestKey;
using keyframe::Float3;
using keyframe::Quaternion;
using keyframe::RotationKey;
using keyframe::TranslationKey;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The scan the scanners must reproduce bit for bit: every interior key in order, the first largest
// error winning, a NaN error never.
template <typename Key, typename Distance>
FarthestKey KeyByKey(const std::vector<Key>& keys, std::size_t left, std::size_t right, const Distance& distance) {
    FarthestKey farthest{left, -std::numeric_limits<float>::infinity()};
    for (std::size_t i = left + 1; i < right; ++i) {
        const float alpha = (keys[i].time - keys[left].time) / (keys[right].time - keys[left].time);
        const float error = distance.Error(distance.Interpolate(keys[left].value, keys[right].value, alpha), keys[i].value);
        if (error > farthest.error) {
            farthest = {i, error};
        }
    }
    return farthest;
}

// Every segment of the list, so that every block length and every position of a segment's end
// relative to the padding is met.
template <typename Scanner, typename Key, typename Distance>
void ExpectEveryScanMatches(const std::string& label, const std::vector<Key>& keys, const Distance& distance) {
    const Scanner scanner(keys, distance);
    for (std::size_t left = 0; left < keys.size(); ++left) {
        for (std::size_t right = left + 1; right < keys.size(); ++right) {
            const FarthestKey expected = KeyByKey(keys, left, right, distance);
            const FarthestKey actual = scanner.Farthest(left, right);
            ASSERT_EQ(actual.index, expected.index) << label << " [" << left << ", " << right << "]";
            ASSERT_EQ(std::bit_cast<std::uint32_t>(actual.error), std::bit_cast<std::uint32_t>(expected.error))
                << label << " [" << left << ", " << right << "]";
        }
    }
}

std::vector<TranslationKey> Translations(std::size_t count, float (*value)(std::size_t)) {
    std::vector<TranslationKey> keys;
    for (std::size_t k = 0; k < count; ++k) {
        keys.push_back({0.1f * static_cast<float>(k) + 0.01f * std::sin(static_cast<float>(k)),
                        {value(k), 0.5f * value(k + 3), -value(k + 7)}});
    }
    return keys;
}

std::vector<RotationKey> Rotations(std::size_t count, float (*angle)(std::size_t), bool unitLength) {
    std::vector<RotationKey> keys;
    for (std::size_t k = 0; k < count; ++k) {
        const float half = 0.5f * angle(k);
        Quaternion q{0.6f * std::sin(half), 0.0f, 0.8f * std::sin(half), std::cos(half)};
        if (!unitLength) {
            q = {q.x * 1.001f, q.y, q.z, q.w * 0.999f};
        }
        keys.push_back({static_cast<float>(k) / 30.0f, q});
    }
    return keys;
}

TEST(FarthestKey, TranslationScansMatchAKeyByKeyScan) {
    const keyframe::VectorKeyDistance distance;
    ExpectEveryScanMatches<keyframe::VectorKeyScanner>(
        "smooth", Translations(23, [](std::size_t k) { return std::sin(0.3f * static_cast<float>(k)); }), distance);
    // All errors 0: the first interior key wins.
    ExpectEveryScanMatches<keyframe::VectorKeyScanner>("constant", Translations(11, [](std::size_t) { return 0.25f; }),
                                                       distance);
    ExpectEveryScanMatches<keyframe::VectorKeyScanner>(
        "equal spikes", Translations(17, [](std::size_t k) { return k % 4 == 2 ? 1.0f : 0.0f; }), distance);
    std::vector<TranslationKey> holed = Translations(13, [](std::size_t k) { return static_cast<float>(k % 5); });
    holed[3].value.y = kNaN;
    holed[8].value = {kNaN, kNaN, kNaN};
    ExpectEveryScanMatches<keyframe::VectorKeyScanner>("NaN keys", holed, distance);
}

TEST(FarthestKey, RotationScansMatchAKeyByKeyScan) {
    for (const float radius : {1.0f, 0.1f}) {
        const keyframe::RotationKeyDistance distance{radius};
        const std::string at = " at radius " + std::to_string(radius);
        const auto wave = [](std::size_t k) { return 1.2f * std::sin(0.4f * static_cast<float>(k)); };
        ExpectEveryScanMatches<keyframe::RotationKeyScanner>("unit" + at, Rotations(23, wave, true), distance);
        ExpectEveryScanMatches<keyframe::RotationKeyScanner>("not unit" + at, Rotations(19, wave, false), distance);
        // Keys past a half turn put segment ends on opposite sides, so the right end is negated.
        ExpectEveryScanMatches<keyframe::RotationKeyScanner>(
            "wide arc" + at, Rotations(15, [](std::size_t k) { return 0.9f * static_cast<float>(k); }, true), distance);
        std::vector<RotationKey> holed = Rotations(13, wave, true);
        holed[4].value.w = kNaN;
        holed[9].value = {0.0f, 0.0f, 0.0f, 0.0f};
        ExpectEveryScanMatches<keyframe::RotationKeyScanner>("NaN and zero keys" + at, holed, distance);
    }
}

}  // namespace
