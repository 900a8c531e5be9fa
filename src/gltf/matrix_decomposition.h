#pragma once
// Splits a node's affine transform matrix into translation, rotation and scale.

#include <array>

namespace Gltf {

struct DecomposedTransform {
    std::array<float, 3> translation{0.0f, 0.0f, 0.0f};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};  // quaternion x, y, z, w
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
};

// `matrix` is column-major, as glTF stores it (element c * 4 + r is column c, row r). The translation
// is column 3 and the scale the length of each basis column.
//
// A matrix with a positive determinant is decomposed in single precision, to the bit:
// - scale c = sqrtf of the float sum x*x + y*y + z*z + w*w over column c's four elements, in that
//   order; columns 0 to 2 are then divided by their scale;
// - with m[c][r] the divided elements, the quaternion's magnitudes are, evaluated left to right,
//   max(0, 1 + m00 - m11 - m22), max(0, 1 - m00 + m11 - m22), max(0, 1 - m00 - m11 + m22) and
//   max(0, 1 + m00 + m11 + m22), each becoming float(sqrt(double(value))) / 2;
// - x takes the sign of m[1][2] - m[2][1], y of m[2][0] - m[0][2], z of m[0][1] - m[1][0]; w stays
//   positive. The quaternion is not normalised: for a matrix written with few decimals its length
//   differs from 1 by the rounding.
// Any other matrix (mirrored, degenerate, or with a column whose float length is 0 or infinite) is
// decomposed in doubles: the x scale is negated when the matrix mirrors (negative determinant), the
// rotation is normalised, a zero-length basis column gives the identity rotation, and a column longer
// than the largest float gives the largest float as its scale.
// Finite input gives finite output.
DecomposedTransform DecomposeMatrix(const std::array<float, 16>& matrix);

}  // namespace Gltf
