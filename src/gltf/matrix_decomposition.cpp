#include "gltf/matrix_decomposition.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Gltf {
namespace {

// Doubles keep the squared column lengths of large float values from overflowing.
using Basis = std::array<std::array<double, 3>, 3>;  // basis[column][row]
using FloatColumns = std::array<std::array<float, 4>, 4>;  // columns[column][row]

double Length(const std::array<double, 3>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

double Determinant(const Basis& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) - m[1][0] * (m[0][1] * m[2][2] - m[2][1] * m[0][2]) +
           m[2][0] * (m[0][1] * m[1][2] - m[1][1] * m[0][2]);
}

// Unitless, as the basis is: the chosen radicand of a rotation is at least 1, so this floor only
// catches sheared bases, and it keeps every divisor at least 2e-6.
constexpr double kSmallestRadicand = 1e-12;

// The standard branch on the largest diagonal term keeps the divisor away from zero for a rotation
// matrix; the radicand is clamped so a matrix with shear still gives a finite quaternion.
std::array<double, 4> RotationToQuaternion(const Basis& basis) {
    const auto r = [&basis](int row, int column) { return basis[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)]; };
    const auto root = [](double radicand) { return std::sqrt(std::max(radicand, kSmallestRadicand)) * 2.0; };
    const double trace = r(0, 0) + r(1, 1) + r(2, 2);
    if (trace > 0.0) {
        const double s = root(trace + 1.0);
        return {(r(2, 1) - r(1, 2)) / s, (r(0, 2) - r(2, 0)) / s, (r(1, 0) - r(0, 1)) / s, 0.25 * s};
    }
    if (r(0, 0) > r(1, 1) && r(0, 0) > r(2, 2)) {
        const double s = root(1.0 + r(0, 0) - r(1, 1) - r(2, 2));
        return {0.25 * s, (r(0, 1) + r(1, 0)) / s, (r(0, 2) + r(2, 0)) / s, (r(2, 1) - r(1, 2)) / s};
    }
    if (r(1, 1) > r(2, 2)) {
        const double s = root(1.0 + r(1, 1) - r(0, 0) - r(2, 2));
        return {(r(0, 1) + r(1, 0)) / s, 0.25 * s, (r(1, 2) + r(2, 1)) / s, (r(0, 2) - r(2, 0)) / s};
    }
    const double s = root(1.0 + r(2, 2) - r(0, 0) - r(1, 1));
    return {(r(0, 2) + r(2, 0)) / s, (r(1, 2) + r(2, 1)) / s, 0.25 * s, (r(1, 0) - r(0, 1)) / s};
}

// The upper-left three by three of the matrix: the rotation and scale without the translation.
Basis UpperBasis(const std::array<float, 16>& matrix) {
    Basis basis{};
    for (std::size_t column = 0; column < 3; ++column) {
        for (std::size_t row = 0; row < 3; ++row) {
            basis[column][row] = static_cast<double>(matrix[column * 4 + row]);
        }
    }
    return basis;
}

// Works for every matrix, mirrored and degenerate ones included: the mirror goes into the x scale,
// and the rotation is normalised after the basis has been divided by the (signed) scale.
DecomposedTransform DecomposeSoundly(const std::array<float, 16>& matrix, Basis basis) {
    DecomposedTransform result;
    result.translation = {matrix[12], matrix[13], matrix[14]};
    std::array<double, 3> scale{Length(basis[0]), Length(basis[1]), Length(basis[2])};
    if (Determinant(basis) < 0.0) {
        scale[0] = -scale[0];
    }
    // A column of huge floats can be longer than the largest float.
    constexpr double kFloatMax = static_cast<double>(std::numeric_limits<float>::max());
    for (std::size_t axis = 0; axis < 3; ++axis) {
        result.scale[axis] = static_cast<float>(std::clamp(scale[axis], -kFloatMax, kFloatMax));
    }
    if (scale[0] == 0.0 || scale[1] == 0.0 || scale[2] == 0.0) {
        return result;
    }

    for (std::size_t column = 0; column < 3; ++column) {
        for (double& value : basis[column]) {
            value /= scale[column];
        }
    }
    const std::array<double, 4> q = RotationToQuaternion(basis);
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (!std::isfinite(length) || length == 0.0) {
        return result;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        result.rotation[i] = static_cast<float>(q[i] / length);
    }
    return result;
}

// Single precision throughout, in a fixed order of operations, so the bits are reproducible: this
// file is compiled without fused multiply-add, and every product and sum rounds to float as written.
// Nothing when a column's float length is zero or infinite: dividing by it would leave no rotation.
std::optional<DecomposedTransform> DecomposeInFloats(const std::array<float, 16>& matrix) {
    DecomposedTransform result;
    FloatColumns m{};
    for (std::size_t column = 0; column < 4; ++column) {
        for (std::size_t row = 0; row < 4; ++row) {
            m[column][row] = matrix[column * 4 + row];
        }
    }
    result.translation = {m[3][0], m[3][1], m[3][2]};
    for (std::size_t column = 0; column < 3; ++column) {
        std::array<float, 4>& c = m[column];
        const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
        if (length == 0.0f || !std::isfinite(length)) {
            return std::nullopt;
        }
        result.scale[column] = length;
        for (float& value : c) {
            value /= length;
        }
    }
    // Each component from the diagonal alone, its sign from the off-diagonal pair; not normalised.
    const float radicands[4] = {
        std::max(0.0f, 1.0f + m[0][0] - m[1][1] - m[2][2]),
        std::max(0.0f, 1.0f - m[0][0] + m[1][1] - m[2][2]),
        std::max(0.0f, 1.0f - m[0][0] - m[1][1] + m[2][2]),
        std::max(0.0f, 1.0f + m[0][0] + m[1][1] + m[2][2]),
    };
    for (std::size_t i = 0; i < 4; ++i) {
        result.rotation[i] = static_cast<float>(std::sqrt(static_cast<double>(radicands[i]))) / 2.0f;
    }
    result.rotation[0] = std::copysign(result.rotation[0], m[1][2] - m[2][1]);
    result.rotation[1] = std::copysign(result.rotation[1], m[2][0] - m[0][2]);
    result.rotation[2] = std::copysign(result.rotation[2], m[0][1] - m[1][0]);
    return result;
}

}  // namespace

DecomposedTransform DecomposeMatrix(const std::array<float, 16>& matrix) {
    const Basis basis = UpperBasis(matrix);
    // The float steps assume a rotation with positive scales; a mirror would come out as no rotation.
    if (Determinant(basis) > 0.0) {
        if (const std::optional<DecomposedTransform> result = DecomposeInFloats(matrix)) {
            return *result;
        }
    }
    return DecomposeSoundly(matrix, basis);
}

}  // namespace Gltf
