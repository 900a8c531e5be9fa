#pragma once
// Splits a node's affine transform matrix into translation, rotation and scale.

#include <array>

namespace gltf {

struct DecomposedTransform {
    std::array<float, 3> translation{0.0f, 0.0f, 0.0f};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};  // unit quaternion x, y, z, w
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
};

// `matrix` is column-major, as glTF stores it; its last row is taken to be (0, 0, 0, 1). The scale is
// the length of each basis column, the x scale negated when the matrix mirrors (negative determinant).
// A matrix with a zero-length basis column has no defined rotation and gets the identity rotation.
// Finite input gives finite output.
DecomposedTransform DecomposeMatrix(const std::array<float, 16>& matrix);

}  // namespace gltf
