#include "keyframe/farthest_key.h"

#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include "keyframe/farthest_key_avx2.h"
#endif

namespace Keyframe {
namespace {

constexpr float kNoError = -std::numeric_limits<float>::infinity();

#if defined(__SSE2__)
constexpr std::size_t kLanes = 4;

// Every component array ends with 7 copies of its last value, so a block of lanes of any path (up to
// AVX2's 8) that starts at an interior key reads inside the array.
constexpr std::size_t kPadding = 7;

// Four keys at once, the lanes in list order; lanes from `end` on lie past the segment's interior and
// are ignored. Only a lane whose error beats the farthest so far can change the answer, and the
// farthest only grows, so a block with no such lane is skipped whole; otherwise the lanes are taken
// one by one, as a key-by-key scan would.
void TakeFarthest(__m128 errors, std::size_t first, std::size_t end, FarthestKey& farthest) {
    const std::size_t lanes = end - first < kLanes ? end - first : kLanes;
    const int inside = (1 << lanes) - 1;
    if ((_mm_movemask_ps(_mm_cmpgt_ps(errors, _mm_set1_ps(farthest.error))) & inside) == 0) {
        return;
    }
    alignas(16) float values[kLanes];
    _mm_store_ps(values, errors);
    for (std::size_t lane = 0; lane < lanes; ++lane) {
        if (values[lane] > farthest.error) {
            farthest.error = values[lane];
            farthest.index = first + lane;
        }
    }
}

// (a + b) + c and ((a + b) + c) + d: the summation order of Length and Dot.
__m128 Sum(__m128 a, __m128 b, __m128 c) { return _mm_add_ps(_mm_add_ps(a, b), c); }
__m128 Sum(__m128 a, __m128 b, __m128 c, __m128 d) { return _mm_add_ps(Sum(a, b, c), d); }

// (time - startTime) / span for the four keys from i.
__m128 Alphas(const KeyLanes& keys, const LaneSegment& segment, std::size_t i) {
    return _mm_div_ps(_mm_sub_ps(_mm_loadu_ps(&keys.times[i]), _mm_set1_ps(segment.startTime)),
                      _mm_set1_ps(segment.span));
}

// delta · alpha + start, for one component.
__m128 Restored(const LaneSegment& segment, int component, __m128 alpha) {
    return _mm_add_ps(_mm_mul_ps(_mm_set1_ps(segment.delta[component]), alpha), _mm_set1_ps(segment.start[component]));
}

__m128 Component(const KeyLanes& keys, int component, std::size_t i) {
    return _mm_loadu_ps(&keys.components[component][i]);
}

// Interpolate: delta · alpha + start, per component; Error: the length of restored - key.
FarthestKey FarthestVectorKeySse2(const KeyLanes& keys, const LaneSegment& segment) {
    FarthestKey farthest{segment.left, kNoError};
    for (std::size_t i = segment.left + 1; i < segment.right; i += kLanes) {
        const __m128 alpha = Alphas(keys, segment, i);
        const __m128 ex = _mm_sub_ps(Restored(segment, 0, alpha), Component(keys, 0, i));
        const __m128 ey = _mm_sub_ps(Restored(segment, 1, alpha), Component(keys, 1, i));
        const __m128 ez = _mm_sub_ps(Restored(segment, 2, alpha), Component(keys, 2, i));
        const __m128 errors = _mm_sqrt_ps(Sum(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey), _mm_mul_ps(ez, ez)));
        TakeFarthest(errors, i, segment.right, farthest);
    }
    return farthest;
}

// Interpolate: Lerp towards the right end on the left end's side (delta), then Normalize
// (q · (1 / sqrt(q·q))); Error: scale · sqrt(1 - min(1, d²)) with d = restored · key.
FarthestKey FarthestRotationKeySse2(const KeyLanes& keys, const LaneSegment& segment, float scale) {
    FarthestKey farthest{segment.left, kNoError};
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 scales = _mm_set1_ps(scale);
    for (std::size_t i = segment.left + 1; i < segment.right; i += kLanes) {
        const __m128 alpha = Alphas(keys, segment, i);
        const __m128 qx = Restored(segment, 0, alpha);
        const __m128 qy = Restored(segment, 1, alpha);
        const __m128 qz = Restored(segment, 2, alpha);
        const __m128 qw = Restored(segment, 3, alpha);
        const __m128 inverseLength = _mm_div_ps(
            one, _mm_sqrt_ps(Sum(_mm_mul_ps(qx, qx), _mm_mul_ps(qy, qy), _mm_mul_ps(qz, qz), _mm_mul_ps(qw, qw))));
        const __m128 d = Sum(_mm_mul_ps(_mm_mul_ps(qx, inverseLength), Component(keys, 0, i)),
                             _mm_mul_ps(_mm_mul_ps(qy, inverseLength), Component(keys, 1, i)),
                             _mm_mul_ps(_mm_mul_ps(qz, inverseLength), Component(keys, 2, i)),
                             _mm_mul_ps(_mm_mul_ps(qw, inverseLength), Component(keys, 3, i)));
        // min(1, d²) as std::min(1.0f, d²) takes it: d² when d² < 1, else 1 (also for a NaN).
        const __m128 clamped = _mm_min_ps(_mm_mul_ps(d, d), one);
        const __m128 errors = _mm_mul_ps(scales, _mm_sqrt_ps(_mm_sub_ps(one, clamped)));
        TakeFarthest(errors, i, segment.right, farthest);
    }
    return farthest;
}
#else
constexpr std::size_t kPadding = 0;
#endif

// One array per component: component(key) of every key, then the padding.
template <typename Key, typename Component>
std::vector<float> ComponentArray(const std::vector<Key>& keys, Component component) {
    std::vector<float> values;
    values.reserve(keys.size() + kPadding);
    for (const Key& key : keys) {
        values.push_back(component(key));
    }
    values.insert(values.end(), kPadding, values.back());
    return values;
}

template <typename Key>
std::vector<float> Times(const std::vector<Key>& keys) {
    return ComponentArray(keys, [](const Key& key) { return key.time; });
}

}  // namespace

VectorKeyScanner::VectorKeyScanner(const std::vector<TranslationKey>& keys, const VectorKeyDistance&)
    : times_(Times(keys)),
      x_(ComponentArray(keys, [](const TranslationKey& key) { return key.value.x; })),
      y_(ComponentArray(keys, [](const TranslationKey& key) { return key.value.y; })),
      z_(ComponentArray(keys, [](const TranslationKey& key) { return key.value.z; })) {}

FarthestKey VectorKeyScanner::Farthest(std::size_t left, std::size_t right) const {
    const Float3 leftValue{x_[left], y_[left], z_[left]};
    const Float3 rightValue{x_[right], y_[right], z_[right]};
    const float leftTime = times_[left];
    const float span = times_[right] - leftTime;
#if defined(__SSE2__)
    const KeyLanes keys{times_.data(), {x_.data(), y_.data(), z_.data(), nullptr}};
    const LaneSegment segment{
        left,
        right,
        leftTime,
        span,
        {leftValue.x, leftValue.y, leftValue.z, 0.0f},
        {rightValue.x - leftValue.x, rightValue.y - leftValue.y, rightValue.z - leftValue.z, 0.0f}};
#if defined(__x86_64__)
    if (path_ == ScanPath::kAvx2) {
        return FarthestVectorKeyAvx2(keys, segment);
    }
#endif
    return FarthestVectorKeySse2(keys, segment);
#else
    FarthestKey farthest{left, kNoError};
    const VectorKeyDistance distance;
    for (std::size_t i = left + 1; i < right; ++i) {
        const float alpha = (times_[i] - leftTime) / span;
        const Float3 key{x_[i], y_[i], z_[i]};
        const float error = distance.Error(distance.Interpolate(leftValue, rightValue, alpha), key);
        if (error > farthest.error) {
            farthest = {i, error};
        }
    }
    return farthest;
#endif
}

RotationKeyScanner::RotationKeyScanner(const std::vector<RotationKey>& keys, const RotationKeyDistance& distance)
    : distance_(distance),
      times_(Times(keys)),
      x_(ComponentArray(keys, [](const RotationKey& key) { return key.value.x; })),
      y_(ComponentArray(keys, [](const RotationKey& key) { return key.value.y; })),
      z_(ComponentArray(keys, [](const RotationKey& key) { return key.value.z; })),
      w_(ComponentArray(keys, [](const RotationKey& key) { return key.value.w; })) {}

FarthestKey RotationKeyScanner::Farthest(std::size_t left, std::size_t right) const {
    const Quaternion leftValue{x_[left], y_[left], z_[left], w_[left]};
    const Quaternion rightValue{x_[right], y_[right], z_[right], w_[right]};
    const float leftTime = times_[left];
    const float span = times_[right] - leftTime;
#if defined(__SSE2__)
    // Interpolate takes the right end on the left end's side; once per segment here.
    const Quaternion nearRight = Dot(leftValue, rightValue) < 0.0f ? Negate(rightValue) : rightValue;
    const KeyLanes keys{times_.data(), {x_.data(), y_.data(), z_.data(), w_.data()}};
    const LaneSegment segment{
        left,
        right,
        leftTime,
        span,
        {leftValue.x, leftValue.y, leftValue.z, leftValue.w},
        {nearRight.x - leftValue.x, nearRight.y - leftValue.y, nearRight.z - leftValue.z, nearRight.w - leftValue.w}};
    const float scale = 2.0f * distance_.distance;
#if defined(__x86_64__)
    if (path_ == ScanPath::kAvx2) {
        return FarthestRotationKeyAvx2(keys, segment, scale);
    }
#endif
    return FarthestRotationKeySse2(keys, segment, scale);
#else
    FarthestKey farthest{left, kNoError};
    for (std::size_t i = left + 1; i < right; ++i) {
        const float alpha = (times_[i] - leftTime) / span;
        const Quaternion key{x_[i], y_[i], z_[i], w_[i]};
        const float error = distance_.Error(distance_.Interpolate(leftValue, rightValue, alpha), key);
        if (error > farthest.error) {
            farthest = {i, error};
        }
    }
    return farthest;
#endif
}

}  // namespace Keyframe
