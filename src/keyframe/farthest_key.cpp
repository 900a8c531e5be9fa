#include "keyframe/farthest_key.h"

#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace keyframe {
namespace {

constexpr float kNoError = -std::numeric_limits<float>::infinity();

#if defined(__SSE2__)
constexpr std::size_t kLanes = 4;

// Every component array ends with kLanes - 1 copies of its last value, so a block of lanes that
// starts at an interior key reads inside the array.
constexpr std::size_t kPadding = kLanes - 1;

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

template <typename Key>
void VectorKeyScanner::Load(const std::vector<Key>& keys) {
    times_ = Times(keys);
    x_ = ComponentArray(keys, [](const Key& key) { return key.value.x; });
    y_ = ComponentArray(keys, [](const Key& key) { return key.value.y; });
    z_ = ComponentArray(keys, [](const Key& key) { return key.value.z; });
}

VectorKeyScanner::VectorKeyScanner(const std::vector<TranslationKey>& keys, const VectorKeyDistance&) { Load(keys); }

VectorKeyScanner::VectorKeyScanner(const std::vector<ScaleKey>& keys, const VectorKeyDistance&) { Load(keys); }

FarthestKey VectorKeyScanner::Farthest(std::size_t left, std::size_t right) const {
    FarthestKey farthest{left, kNoError};
    const Float3 leftValue{x_[left], y_[left], z_[left]};
    const Float3 rightValue{x_[right], y_[right], z_[right]};
    const float leftTime = times_[left];
    const float span = times_[right] - leftTime;
#if defined(__SSE2__)
    // Interpolate: (right - left) · alpha + left, per component; Error: the length of restored - key.
    const __m128 startTime = _mm_set1_ps(leftTime);
    const __m128 spans = _mm_set1_ps(span);
    const __m128 lx = _mm_set1_ps(leftValue.x);
    const __m128 ly = _mm_set1_ps(leftValue.y);
    const __m128 lz = _mm_set1_ps(leftValue.z);
    const __m128 dx = _mm_set1_ps(rightValue.x - leftValue.x);
    const __m128 dy = _mm_set1_ps(rightValue.y - leftValue.y);
    const __m128 dz = _mm_set1_ps(rightValue.z - leftValue.z);
    for (std::size_t i = left + 1; i < right; i += kLanes) {
        const __m128 alpha = _mm_div_ps(_mm_sub_ps(_mm_loadu_ps(&times_[i]), startTime), spans);
        const __m128 ex = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(dx, alpha), lx), _mm_loadu_ps(&x_[i]));
        const __m128 ey = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(dy, alpha), ly), _mm_loadu_ps(&y_[i]));
        const __m128 ez = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(dz, alpha), lz), _mm_loadu_ps(&z_[i]));
        const __m128 errors = _mm_sqrt_ps(Sum(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey), _mm_mul_ps(ez, ez)));
        TakeFarthest(errors, i, right, farthest);
    }
#else
    const VectorKeyDistance distance;
    for (std::size_t i = left + 1; i < right; ++i) {
        const float alpha = (times_[i] - leftTime) / span;
        const Float3 key{x_[i], y_[i], z_[i]};
        const float error = distance.Error(distance.Interpolate(leftValue, rightValue, alpha), key);
        if (error > farthest.error) {
            farthest = {i, error};
        }
    }
#endif
    return farthest;
}

RotationKeyScanner::RotationKeyScanner(const std::vector<RotationKey>& keys, const RotationKeyDistance& distance)
    : distance_(distance),
      times_(Times(keys)),
      x_(ComponentArray(keys, [](const RotationKey& key) { return key.value.x; })),
      y_(ComponentArray(keys, [](const RotationKey& key) { return key.value.y; })),
      z_(ComponentArray(keys, [](const RotationKey& key) { return key.value.z; })),
      w_(ComponentArray(keys, [](const RotationKey& key) { return key.value.w; })) {}

FarthestKey RotationKeyScanner::Farthest(std::size_t left, std::size_t right) const {
    FarthestKey farthest{left, kNoError};
    const Quaternion leftValue{x_[left], y_[left], z_[left], w_[left]};
    const Quaternion rightValue{x_[right], y_[right], z_[right], w_[right]};
    const float leftTime = times_[left];
    const float span = times_[right] - leftTime;
#if defined(__SSE2__)
    // Interpolate: the right end on the left end's side, Lerp, then Normalize (q · (1 / sqrt(q·q)));
    // Error: 2 · distance · sqrt(1 - min(1, d²)) with d = restored · key.
    const Quaternion nearRight = Dot(leftValue, rightValue) < 0.0f ? Negate(rightValue) : rightValue;
    const __m128 startTime = _mm_set1_ps(leftTime);
    const __m128 spans = _mm_set1_ps(span);
    const __m128 lx = _mm_set1_ps(leftValue.x);
    const __m128 ly = _mm_set1_ps(leftValue.y);
    const __m128 lz = _mm_set1_ps(leftValue.z);
    const __m128 lw = _mm_set1_ps(leftValue.w);
    const __m128 dx = _mm_set1_ps(nearRight.x - leftValue.x);
    const __m128 dy = _mm_set1_ps(nearRight.y - leftValue.y);
    const __m128 dz = _mm_set1_ps(nearRight.z - leftValue.z);
    const __m128 dw = _mm_set1_ps(nearRight.w - leftValue.w);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 scale = _mm_set1_ps(2.0f * distance_.distance);
    for (std::size_t i = left + 1; i < right; i += kLanes) {
        const __m128 alpha = _mm_div_ps(_mm_sub_ps(_mm_loadu_ps(&times_[i]), startTime), spans);
        const __m128 qx = _mm_add_ps(_mm_mul_ps(dx, alpha), lx);
        const __m128 qy = _mm_add_ps(_mm_mul_ps(dy, alpha), ly);
        const __m128 qz = _mm_add_ps(_mm_mul_ps(dz, alpha), lz);
        const __m128 qw = _mm_add_ps(_mm_mul_ps(dw, alpha), lw);
        const __m128 inverseLength = _mm_div_ps(
            one, _mm_sqrt_ps(Sum(_mm_mul_ps(qx, qx), _mm_mul_ps(qy, qy), _mm_mul_ps(qz, qz), _mm_mul_ps(qw, qw))));
        const __m128 d = Sum(_mm_mul_ps(_mm_mul_ps(qx, inverseLength), _mm_loadu_ps(&x_[i])),
                             _mm_mul_ps(_mm_mul_ps(qy, inverseLength), _mm_loadu_ps(&y_[i])),
                             _mm_mul_ps(_mm_mul_ps(qz, inverseLength), _mm_loadu_ps(&z_[i])),
                             _mm_mul_ps(_mm_mul_ps(qw, inverseLength), _mm_loadu_ps(&w_[i])));
        // min(1, d²) as std::min(1.0f, d²) takes it: d² when d² < 1, else 1 (also for a NaN).
        const __m128 clamped = _mm_min_ps(_mm_mul_ps(d, d), one);
        const __m128 errors = _mm_mul_ps(scale, _mm_sqrt_ps(_mm_sub_ps(one, clamped)));
        TakeFarthest(errors, i, right, farthest);
    }
#else
    for (std::size_t i = left + 1; i < right; ++i) {
        const float alpha = (times_[i] - leftTime) / span;
        const Quaternion key{x_[i], y_[i], z_[i], w_[i]};
        const float error = distance_.Error(distance_.Interpolate(leftValue, rightValue, alpha), key);
        if (error > farthest.error) {
            farthest = {i, error};
        }
    }
#endif
    return farthest;
}

}  // namespace keyframe
