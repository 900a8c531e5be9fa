#pragma once
// The keys that linear interpolation needs to give back a sampler's curve, whatever the sampler's
// interpolation: the clip's tracks are always interpolated linearly.
//   LINEAR:      the keys as read.
//   STEP:        before each key after the first, a hold key at the largest float time below it with
//                the value of the key before (left out when that time is not above the previous key's).
//   CUBICSPLINE: the keys' values, and between each two keys the spline's values at equal steps, as
//                many as keep linear interpolation within the tolerance (SplineParts).

#include <cstddef>
#include <functional>
#include <span>

#include "gltf/accessor_reader.h"
#include "gltf/document.h"
#include "serialization/import/spline_segment.h"

namespace Serialization {

// A sampler as import reads it. Its values are read in rows, one row per key (three per key for
// CUBICSPLINE: in-tangent, value, out-tangent): `elementsPerRow` elements of the values' reader.
struct SamplerCurve {
    const Gltf::AccessorReader* times = nullptr;
    const Gltf::AccessorReader* values = nullptr;
    std::size_t elementsPerRow = 1;  // 1 for joints; for weights, the mesh's target count
    std::size_t width = 3;           // floats per row
    Gltf::AnimationInterpolation interpolation = Gltf::AnimationInterpolation::Linear;
    SplineKind kind = SplineKind::Vector;
    std::span<const std::size_t> columns;  // the row's floats a spline sample must keep within tolerance
    double tolerance = 0.0;                // for spline samples, in the values' unit (rotations: the chord)
};

// Value rows the sampler's values hold per key: 3 for CUBICSPLINE, else 1.
std::size_t RowsPerKey(Gltf::AnimationInterpolation interpolation);

enum class LinearKeyKind { Key, Hold, Sample };

// At least as many keys as ForEachLinearKey gives; counting stops as soon as the count passes `limit`,
// so a hostile file costs work in proportion to the keys a budget allows, not to what it asks for.
std::size_t CountLinearKeys(const SamplerCurve& curve, std::size_t limit);

// Calls `visit` with each key, in time order: its kind, its time, and its row of `width` floats.
void ForEachLinearKey(const SamplerCurve& curve,
                      const std::function<void(LinearKeyKind, float, std::span<const float>)>& visit);

}  // namespace Serialization
