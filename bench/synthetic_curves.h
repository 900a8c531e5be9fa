#pragma once
// The motion of the synthetic clips: per joint a translation and a rotation curve of one of three
// kinds, and per morph target a weight curve. Every value is a pure function of its indices and the
// time, so every run of the benchmark sees the same clip.

#include <cstddef>

#include "keyframe/math.h"

namespace bench {

// Half the joints move on smooth curves, a quarter hold still and a quarter move piecewise linearly
// between breakpoints, so the reduction meets all three cases in the proportion of a real clip.
enum class CurveKind { Smooth, Constant, PiecewiseLinear };

CurveKind CurveKindOfJoint(std::size_t joint);

Keyframe::Float3 JointTranslation(std::size_t joint, float time);
// Always of unit length (as exactly as float allows).
Keyframe::Quaternion JointRotation(std::size_t joint, float time);
// A smooth weight in [0, 1] that moves for every target.
float MorphWeight(std::size_t target, float time);

}  // namespace bench
