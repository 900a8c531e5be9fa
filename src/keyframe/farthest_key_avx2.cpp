#include "keyframe/farthest_key_avx2.h"

// On x86-64 this file is built with -mavx2 (and, as the whole layer, without fused operations). It
// includes nothing but the intrinsics and plain data, and its helpers are internal, so no function
// built here can stand in for a copy built without AVX2.
#if defined(__x86_64__)

#if !defined(__AVX2__)
#error "farthest_key_avx2.cpp must be built with -mavx2"
#endif

#include <immintrin.h>

namespace Keyframe {
namespace {

constexpr std::size_t kLanes = 8;
constexpr float kNoError = -__builtin_inff();

// Eight keys at once, the lanes in list order; lanes from `end` on lie past the segment's interior and
// are ignored. Only a lane whose error beats the farthest so far can change the answer, and the
// farthest only grows, so a block with no such lane is skipped whole; otherwise the lanes are taken
// one by one, as a key-by-key scan would. A NaN error compares false, so it never wins.
void TakeFarthest(__m256 errors, std::size_t first, std::size_t end, FarthestKey& farthest) {
    const std::size_t lanes = end - first < kLanes ? end - first : kLanes;
    const int inside = (1 << lanes) - 1;
    const __m256 beats = _mm256_cmp_ps(errors, _mm256_set1_ps(farthest.error), _CMP_GT_OQ);
    if ((_mm256_movemask_ps(beats) & inside) == 0) {
        return;
    }
    // Stored unaligned: a 64-bit Windows stack is aligned to 16 bytes only.
    float values[kLanes];
    _mm256_storeu_ps(values, errors);
    for (std::size_t lane = 0; lane < lanes; ++lane) {
        if (values[lane] > farthest.error) {
            farthest.error = values[lane];
            farthest.index = first + lane;
        }
    }
}

// (a + b) + c and ((a + b) + c) + d: the summation order of Length and Dot.
__m256 Sum(__m256 a, __m256 b, __m256 c) { return _mm256_add_ps(_mm256_add_ps(a, b), c); }
__m256 Sum(__m256 a, __m256 b, __m256 c, __m256 d) { return _mm256_add_ps(Sum(a, b, c), d); }

// (time - startTime) / span for the eight keys from i.
__m256 Alphas(const KeyLanes& keys, const LaneSegment& segment, std::size_t i) {
    return _mm256_div_ps(_mm256_sub_ps(_mm256_loadu_ps(&keys.times[i]), _mm256_set1_ps(segment.startTime)),
                         _mm256_set1_ps(segment.span));
}

// delta · alpha + start, for one component.
__m256 Restored(const LaneSegment& segment, int component, __m256 alpha) {
    return _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(segment.delta[component]), alpha),
                         _mm256_set1_ps(segment.start[component]));
}

__m256 Component(const KeyLanes& keys, int component, std::size_t i) {
    return _mm256_loadu_ps(&keys.components[component][i]);
}

}  // namespace

FarthestKey FarthestVectorKeyAvx2(const KeyLanes& keys, const LaneSegment& segment) {
    FarthestKey farthest{segment.left, kNoError};
    for (std::size_t i = segment.left + 1; i < segment.right; i += kLanes) {
        const __m256 alpha = Alphas(keys, segment, i);
        const __m256 ex = _mm256_sub_ps(Restored(segment, 0, alpha), Component(keys, 0, i));
        const __m256 ey = _mm256_sub_ps(Restored(segment, 1, alpha), Component(keys, 1, i));
        const __m256 ez = _mm256_sub_ps(Restored(segment, 2, alpha), Component(keys, 2, i));
        const __m256 errors = _mm256_sqrt_ps(Sum(_mm256_mul_ps(ex, ex), _mm256_mul_ps(ey, ey), _mm256_mul_ps(ez, ez)));
        TakeFarthest(errors, i, segment.right, farthest);
    }
    return farthest;
}

FarthestKey FarthestRotationKeyAvx2(const KeyLanes& keys, const LaneSegment& segment, float scale) {
    FarthestKey farthest{segment.left, kNoError};
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 scales = _mm256_set1_ps(scale);
    for (std::size_t i = segment.left + 1; i < segment.right; i += kLanes) {
        const __m256 alpha = Alphas(keys, segment, i);
        const __m256 qx = Restored(segment, 0, alpha);
        const __m256 qy = Restored(segment, 1, alpha);
        const __m256 qz = Restored(segment, 2, alpha);
        const __m256 qw = Restored(segment, 3, alpha);
        // Normalize: q · (1 / sqrt(q·q)), a correctly rounded square root and division.
        const __m256 inverseLength =
            _mm256_div_ps(one, _mm256_sqrt_ps(Sum(_mm256_mul_ps(qx, qx), _mm256_mul_ps(qy, qy), _mm256_mul_ps(qz, qz),
                                                  _mm256_mul_ps(qw, qw))));
        const __m256 d = Sum(_mm256_mul_ps(_mm256_mul_ps(qx, inverseLength), Component(keys, 0, i)),
                             _mm256_mul_ps(_mm256_mul_ps(qy, inverseLength), Component(keys, 1, i)),
                             _mm256_mul_ps(_mm256_mul_ps(qz, inverseLength), Component(keys, 2, i)),
                             _mm256_mul_ps(_mm256_mul_ps(qw, inverseLength), Component(keys, 3, i)));
        // min(1, d²) as std::min(1.0f, d²) takes it: d² when d² < 1, else 1 (also for a NaN).
        const __m256 clamped = _mm256_min_ps(_mm256_mul_ps(d, d), one);
        const __m256 errors = _mm256_mul_ps(scales, _mm256_sqrt_ps(_mm256_sub_ps(one, clamped)));
        TakeFarthest(errors, i, segment.right, farthest);
    }
    return farthest;
}

}  // namespace Keyframe

#endif
